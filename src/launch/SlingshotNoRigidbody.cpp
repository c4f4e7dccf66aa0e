#include "launch/SlingshotNoRigidbody.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "economy/PowerUpManager.h"
#include "flow/GameManager.h"
#include "game/PlayEvents.h"
#include "launch/BallSpawner.h"
#include "launch/TrajectoryPreview.h"
#include "levels/MoveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

namespace fl {

namespace {

// Serves as the shortest length that has a direction and as the flattest pointer ray that DragBall
// accepts.
constexpr float kZeroLength = 1e-5f;

// The unit vector along `v`, or zero for a vector too short to have a direction.
glm::vec3 Normalized(const glm::vec3& v) {
    float length = glm::length(v);
    return length > kZeroLength ? v / length : glm::vec3(0.0f);
}

}  // namespace

void SlingshotNoRigidbody::Describe(TypeBuilder<SlingshotNoRigidbody>& t) {
    t.Field("anchorLeft", &SlingshotNoRigidbody::anchorLeft);
    t.Field("anchorRight", &SlingshotNoRigidbody::anchorRight);
    t.Field("maxStretch", &SlingshotNoRigidbody::maxStretch);
    t.Field("shootForce", &SlingshotNoRigidbody::shootForce);
    t.Field("aimLineLength", &SlingshotNoRigidbody::aimLineLength);
    t.Field("collisionMask", &SlingshotNoRigidbody::collisionMask);
    t.Field("minForceMultiplier", &SlingshotNoRigidbody::minForceMultiplier);
    t.Field("trajectory", &SlingshotNoRigidbody::trajectory);
    t.State("ball", &SlingshotNoRigidbody::ball);
    t.State("aimLine", &SlingshotNoRigidbody::aimLine);
    t.State("slingshotLine", &SlingshotNoRigidbody::slingshotLine);
    t.State("isDragging", &SlingshotNoRigidbody::isDragging);
    t.State("dragCenter", &SlingshotNoRigidbody::dragCenter);
    t.State("ballRb", &SlingshotNoRigidbody::ballRb);
    t.State("ballCol", &SlingshotNoRigidbody::ballCol);
    t.State("cam", &SlingshotNoRigidbody::cam);
    t.State("powerUpManager", &SlingshotNoRigidbody::powerUpManager);
}

// The band gets its three points here, before UpdateLines writes to indices 0 to 2.
void SlingshotNoRigidbody::Awake() {
    cam = Camera::main();
    slingshotLine = GetComponent<LineRenderer>();
    if (slingshotLine) {
        slingshotLine->useWorldSpace = true;
        slingshotLine->SetPositionCount(3);
        slingshotLine->SetEnabled(true);
    }
    powerUpManager = FindObjectOfType<PowerUpManager>();
}

// No drag is under way yet, so UpdateTrajectory switches the preview off if the scene left it
// active.
void SlingshotNoRigidbody::Start() {
    UpdateLines();
    UpdateTrajectory();
}

Camera* SlingshotNoRigidbody::MainCamera() {
    // The camera may come to life after this component in the same scene.
    if (!cam) cam = Camera::main();
    return cam.get();
}

glm::vec3 SlingshotNoRigidbody::AnchorMidpoint() const {
    if (!anchorLeft || !anchorRight) return transform().position();
    return (anchorLeft->position() + anchorRight->position()) * 0.5f;
}

bool SlingshotNoRigidbody::SmashActive() const {
    return powerUpManager && powerUpManager->IsSmashActive();
}

void SlingshotNoRigidbody::SetAimLineShown(bool shown) {
    if (aimLine) aimLine->SetEnabled(shown);
}

void SlingshotNoRigidbody::Update() {
    if (GameManager::IsPaused || SmashActive()) {
        if (isDragging) CancelDrag();
        UpdateTrajectory();
        return;
    }
    if (!ballRb) {
        // The piece vanished under the pointer (removed mid-drag): the drag ends with it.
        isDragging = false;
        UpdateTrajectory();
        return;
    }

    if (Input::GetPointerDown() && IsMouseOnBall()) {
        isDragging = true;
        dragCenter = AnchorMidpoint();
        ballRb->SetIsKinematic(true);
        if (ballCol) ballCol->SetEnabled(false);
        SetAimLineShown(true);
    }
    if (isDragging && Input::GetPointer()) DragBall();
    if (isDragging && Input::GetPointerUp()) {
        isDragging = false;
        ReleaseBall();
        SetAimLineShown(false);
    }
    if (!isDragging) UpdateLines();
    UpdateTrajectory();
}

void SlingshotNoRigidbody::UpdateTrajectory() {
    if (!trajectory) return;
    bool on = isDragging && ball && ballRb;
    if (trajectory->gameObject().activeSelf() != on) trajectory->gameObject().SetActive(on);
    if (!on) return;
    float radius = 0.0f;
    if (ballCol) {
        ColliderShape shape = ballCol->shape();
        glm::vec3 scale = glm::abs(ballCol->transform().lossyScale());
        float grow = std::max({scale.x, scale.y, scale.z});
        radius = shape.kind == ColliderShape::Kind::Box
                     ? std::min({shape.size.x, shape.size.y, shape.size.z}) * 0.5f
                     : shape.radius;
        radius *= grow;
    }
    float mass = ballRb->mass() > 0.0f ? ballRb->mass() : 1.0f;
    ThrownPiece piece{.from = ball->position(),
                      .velocity = LaunchImpulse() / mass,
                      .radius = std::max(radius, 0.01f),
                      .layer = ball->gameObject().layer(),
                      .drag = ballRb->drag(),
                      .continuous = ballRb->collisionDetectionMode() != CollisionDetectionMode::Discrete};
    if (ballCol) {
        piece.friction = ballCol->material().friction;
        piece.bounciness = ballCol->material().bounciness;
    }
    trajectory->Predict(piece);
    // The aim line is drawn only as far as the path runs straight along it; the preview's dots go on from
    // there, so line and arc make one line that ends where the piece comes to rest.
    if (aimLine) aimLine->drawnLength = std::max(trajectory->straightLength(), 1e-3f);
}

// Returns the piece to rest without throwing it or charging a move. Its collider must come back
// on, or IsMouseOnBall could not hit it at the next press.
void SlingshotNoRigidbody::CancelDrag() {
    isDragging = false;
    SetAimLineShown(false);
    if (ball) ball->SetPosition(dragCenter);
    if (ballRb) ballRb->SetIsKinematic(true);
    if (ballCol) ballCol->SetEnabled(true);
}

void SlingshotNoRigidbody::UpdateLines() {
    if (!anchorLeft || !anchorRight || !slingshotLine) return;
    slingshotLine->SetPosition(0, anchorLeft->position());
    slingshotLine->SetPosition(1, ball ? ball->position() : AnchorMidpoint());
    slingshotLine->SetPosition(2, anchorRight->position());
}

// The hit must be the held piece itself, so a press whose ray meets something else first starts no
// drag.
bool SlingshotNoRigidbody::IsMouseOnBall() {
    Camera* camera = MainCamera();
    if (!camera || !ball) return false;
    Ray ray = camera->ScreenPointToRay(glm::vec3(Input::pointerPosition(), 0.0f));
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit)) return false;
    return hit.transform && hit.transform == ball;
}

void SlingshotNoRigidbody::DragBall() {
    Camera* camera = MainCamera();
    if (!camera || !ball) return;
    Ray ray = camera->ScreenPointToRay(glm::vec3(Input::pointerPosition(), 0.0f));

    // The horizontal plane through the rest point.
    if (std::abs(ray.direction.y) <= kZeroLength) return;
    // With the ray starting at height 10, the rest point at height 1 and a direction y of -0.6,
    // this is (1 - 10) / -0.6 = 15.
    float distance = (dragCenter.y - ray.origin.y) / ray.direction.y;
    if (distance <= 0.0f) return;
    glm::vec3 offset = ray.GetPoint(distance) - dragCenter;

    // Never ahead of the rest point along the slingshot's forward axis.
    glm::vec3 local = transform().InverseTransformDirection(offset);
    // Only the forward part is dropped, so a pointer ahead of the rest point still slides the
    // piece sideways.
    if (local.z > 0.0f) local.z = 0.0f;
    offset = transform().TransformDirection(local);

    // A negative maxStretch counts as zero. With the limit at 2, an offset of length 3 is cut to 2
    // in the same direction.
    float limit = std::max(maxStretch, 0.0f);
    if (glm::length(offset) > limit) offset = Normalized(offset) * limit;

    ball->SetPosition(dragCenter + offset);
    UpdateLines();
    UpdateAimLine();
}

// The line ends at the first hit on collisionMask or at aimLineLength. With the piece at the rest
// point the direction is zero, no ray is cast and both ends coincide.
void SlingshotNoRigidbody::UpdateAimLine() {
    if (!ball || !aimLine || !isDragging) return;
    glm::vec3 from = ball->position();
    glm::vec3 direction = Normalized(dragCenter - from);
    glm::vec3 to = from + direction * aimLineLength;
    RaycastHit hit;
    if (direction != glm::vec3(0.0f) &&
        Physics::Raycast(from, direction, hit, aimLineLength, collisionMask.value))
        to = hit.point;
    aimLine->SetPosition(0, from);
    aimLine->SetPosition(1, to);
}

void SlingshotNoRigidbody::ReleaseBall() {
    if (!ball || !ballRb) return;
    if (ballCol) ballCol->SetEnabled(true);
    ballRb->SetIsKinematic(false);
    ballRb->WakeUp();

    ballRb->AddForce(LaunchImpulse(), ForceMode::Impulse);

    if (MoveManager::Instance) MoveManager::Instance->DeductMove();
    if (auto* spawner = FindObjectOfType<BallSpawner>()) spawner->OnBallReleased();
    Events::Publish(PieceThrown{});

    ball = nullptr;
    ballRb = nullptr;
    ballCol = nullptr;
}

// With the default shootForce of 30 and multiplier of 1, a pull of 2 gives an impulse of 60, and a
// pull under MinStretch gives 30 straight ahead, since so short a pull has no dependable
// direction.
glm::vec3 SlingshotNoRigidbody::LaunchImpulse() const {
    if (!ball) return glm::vec3(0.0f);
    glm::vec3 pull = dragCenter - ball->position();
    float stretch = glm::length(pull);
    return stretch < MinStretch ? transform().forward() * (minForceMultiplier * shootForce)
                                : Normalized(pull) * (stretch * shootForce);
}

void SlingshotNoRigidbody::AssignNewBall(Transform* newBall) {
    ball = newBall;
    dragCenter = AnchorMidpoint();
    ballRb = newBall ? newBall->GetComponent<Rigidbody>() : nullptr;
    ballCol = newBall ? newBall->GetComponent<Collider>() : nullptr;
    if (ballRb) {
        // A piece coming from the preview slot has its gravity off; it is restored here and takes
        // effect once the release ends the kinematic hold.
        ballRb->SetUseGravity(true);
        ballRb->SetIsKinematic(true);
    }
    // The line is looked up again only when the one held belongs to another root object, as after
    // a throw or a swap.
    if (newBall && (!aimLine || &aimLine->transform().root() != &newBall->root()))
        aimLine = newBall->gameObject().GetComponentInChildren<LineRenderer>();
    if (aimLine) {
        aimLine->useWorldSpace = true;
        aimLine->SetPositionCount(2);
        aimLine->SetEnabled(false);
    }
    UpdateLines();
}

// Lets go of the piece without moving or destroying it; the band's middle returns to the rest
// point.
void SlingshotNoRigidbody::RemoveCurrentBall() {
    ball = nullptr;
    ballRb = nullptr;
    ballCol = nullptr;
    if (slingshotLine) slingshotLine->SetPosition(1, AnchorMidpoint());
}

// After a throw aimLine can still refer to the flown piece's line, so an empty slingshot leaves it
// alone.
void SlingshotNoRigidbody::EnsureAimLineIsReady() {
    if (ball && aimLine) aimLine->SetEnabled(false);
}

}  // namespace fl
