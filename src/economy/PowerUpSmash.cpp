// Smash mode, the second half of PowerUpManager: a hammer trails the pointer until a click hits a piece on
// the board (not the current or the preview piece of the queue, not a kinematic one), strikes it, leaves the
// smash effect where the piece stood, and removes it.
//
// Guarantees beyond the click rule: while a strike plays the hammer stops following the pointer and further
// clicks are ignored, so one smash removes exactly one piece; a piece that vanishes during the strike (merged
// or fallen) leaves the mode on for another try; and the mode ends by itself when the board holds no piece at
// all, since there is no other way out of it and the launcher stays blocked while it is on.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "economy/PowerUpManager.h"
#include "game/PlayEvents.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "merge/MergeOnContact.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace fl {

namespace {

// The queue's two pieces, which are never smashed; none without a queue.
struct QueuePieces {
    const Transform* current = nullptr;
    const Transform* next = nullptr;

    explicit QueuePieces(const Ref<BallSpawner>& spawner) {
        if (!spawner) return;
        current = spawner->GetCurrentBallTransform();
        next = spawner->GetNextBallTransform();
    }
    bool Holds(const Transform& t) const { return &t == current || &t == next; }
};

}  // namespace

bool PowerUpManager::IsSmashable(GameObject& object, bool requireBody) const {
    if (!object.GetComponent<MergeOnContact>()) return false;
    if (QueuePieces(ballSpawner).Holds(object.transform())) return false;
    Rigidbody* body = object.GetComponent<Rigidbody>();
    if (!body) return !requireBody;
    return !body->isKinematic();
}

bool PowerUpManager::BoardHasPieces() const {
    QueuePieces queue(ballSpawner);
    for (MergeOnContact* piece : FindObjectsOfType<MergeOnContact>())
        if (piece && !queue.Holds(piece->transform())) return true;
    return false;
}

bool PowerUpManager::CanSmashAnything() {
    for (MergeOnContact* piece : FindObjectsOfType<MergeOnContact>())
        if (piece && IsSmashable(piece->gameObject(), true)) return true;
    ShowInsufficientFundsMessage("No object available to smash!");
    return false;
}

void PowerUpManager::StartSmashMode() {
    if (!isSmashActive) Events::Publish(SmashModeChanged{true});
    isSmashActive = true;
    if (hammerPrefab && !activeHammerVisual) {
        GameObject* hammer =
            Instantiate(*hammerPrefab, fixedSmashStartPosition, hammerPrefab->transform().rotation());
        activeHammerVisual = hammer;
    }
    if (slingshot) slingshot->EnsureAimLineIsReady();
}

void PowerUpManager::Update() {
    if (!isSmashActive || striking_) return;
    if (!BoardHasPieces()) {
        ShowInsufficientFundsMessage("No object available to smash!");
        DeactivateSmashMode();
        return;
    }
    PositionHammerToCursor();
    if (Input::GetPointerDown()) HandleSmashInput();
}

void PowerUpManager::PositionHammerToCursor() {
    if (!activeHammerVisual || !cam) return;
    glm::vec2 pointer = Input::pointerPosition();
    glm::vec3 goal = cam->ScreenToWorldPoint({pointer.x, pointer.y, cam->nearClipPlane + hammerZOffset}) +
                     hammerScreenOffset;
    float t = std::clamp(Time::deltaTime() * 30.0f, 0.0f, 1.0f);
    Transform& hammer = activeHammerVisual->transform();
    glm::vec3 current = hammer.position();
    hammer.SetPosition(current + (goal - current) * t);
}

void PowerUpManager::HandleSmashInput() {
    if (!cam) return;
    glm::vec2 pointer = Input::pointerPosition();
    Ray ray = cam->ScreenPointToRay({pointer.x, pointer.y, 0.0f});
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, Physics::kInfinity, ballLayer)) return;
    if (!hit.collider) return;
    GameObject& object = hit.collider->gameObject();
    if (!IsSmashable(object, false)) return;

    Ref<GameObject> piece(&object);
    glm::vec3 targetPosition = object.transform().position();
    if (!activeHammerVisual) {
        FinishStrike(piece, targetPosition);
        return;
    }

    Transform& hammer = activeHammerVisual->transform();
    glm::vec3 p = hit.point;
    float z = hammer.position().z;
    float half = strikeDuration / 2.0f;
    striking_ = true;
    Ref<PowerUpManager> self(this);
    Sequence strike = Sequence::Create();
    strike.Append(MoveTo(hammer, {p.x, p.y + strikePopHeight, z}, half).SetEase(Ease::OutSine))
        .Append(MoveTo(hammer, {p.x, p.y, z}, half).SetEase(Ease::InSine));
    // The hammer keeps its depth near the camera, so from the slanted camera its end point is not where the
    // piece is on screen; its look is carried over during the strike so that the head comes down on the piece
    // as the player sees it. Only the drawn hammer moves: the strike's path and timing are the hammer's own.
    if (Transform* look = hammer.Find("Look"))
        strike.Insert(
            0.0f, LocalMoveTo(*look, BlowOffset(hammer, *look, {p.x, p.y, z}, targetPosition), strikeDuration)
                      .SetEase(Ease::InSine));
    strike.SetLink(*activeHammerVisual).SetTarget(hammer).OnComplete([self, piece, targetPosition] {
        if (self) self->FinishStrike(piece, targetPosition);
    });
}

glm::vec3 PowerUpManager::BlowOffset(const Transform& hammer, const Transform& look, const glm::vec3& end,
                                     const glm::vec3& piece) const {
    if (!cam) return look.localPosition();
    // The head at the end of the strike, as it would be drawn without the offset.
    glm::vec3 head = end + (hammer.TransformPoint(hammerHeadOffset) - hammer.position());
    glm::vec3 onScreen = cam->WorldToScreenPoint(piece);
    float depth = cam->WorldToScreenPoint(head).z;
    glm::vec3 wanted = cam->ScreenToWorldPoint({onScreen.x, onScreen.y, depth});
    return hammer.InverseTransformDirection(wanted - head) / hammer.lossyScale();
}

void PowerUpManager::FinishStrike(Ref<GameObject> piece, glm::vec3 targetPosition) {
    striking_ = false;
    if (!piece) {
        // The hammer hovers on: its look back in its place.
        if (activeHammerVisual)
            if (Transform* look = activeHammerVisual->transform().Find("Look")) look->SetLocalPosition({});
        return;
    }
    ExecuteSmashEffect(targetPosition);
    Destroy(piece.get());
    DeactivateSmashMode();
}

void PowerUpManager::ExecuteSmashEffect(const glm::vec3& targetPosition) {
    if (!smashVFXPrefab) return;
    if (GameObject* effect = Instantiate(*smashVFXPrefab, targetPosition, glm::quat(1, 0, 0, 0)))
        Destroy(effect, 2.0f);
}

void PowerUpManager::DeactivateSmashMode() {
    if (isSmashActive) Events::Publish(SmashModeChanged{false});
    isSmashActive = false;
    striking_ = false;
    if (activeHammerVisual) {
        KillTweensOf(activeHammerVisual->transform());
        Destroy(activeHammerVisual.get());
    }
    activeHammerVisual = nullptr;
}

}  // namespace fl
