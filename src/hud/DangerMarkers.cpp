#include "hud/DangerMarkers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "flow/GameBoundary.h"
#include "flow/GameManager.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl {
namespace {

// The world radius of a piece's collider (half a unit without one).
float PieceRadius(const Transform& piece) {
    auto* col = piece.gameObject().GetComponent<Collider>();
    if (!col) return 0.5f;
    ColliderShape shape = col->shape();
    glm::vec3 s = glm::abs(piece.lossyScale());
    return (shape.kind == ColliderShape::Kind::Box ? shape.size.y * 0.5f : shape.radius) *
           std::max({s.x, s.y, s.z});
}

RectTransform* Part(RectTransform& mark, const char* name) {
    Transform* t = mark.Find(name);
    return t ? dynamic_cast<RectTransform*>(t) : nullptr;
}

}  // namespace

void DangerMarkers::Describe(TypeBuilder<DangerMarkers>& t) {
    t.Field("container", &DangerMarkers::container);
    t.Field("pulsesPerSecond", &DangerMarkers::pulsesPerSecond);
    t.Field("pulseScale", &DangerMarkers::pulseScale);
    t.Field("ringPadding", &DangerMarkers::ringPadding);
    t.Field("rigPadding", &DangerMarkers::rigPadding);
    t.Field("tieGap", &DangerMarkers::tieGap);
    t.Field("tieThickness", &DangerMarkers::tieThickness);
}

bool DangerMarkers::IsTied(size_t i) const {
    return i < marks_.size() && i < marked_.size() && marks_[i].tied;
}

void DangerMarkers::Collect() {
    marked_.clear();
    if (!GameManager::Instance || !GameManager::Instance->IsCountdownRunning()) return;
    if (GameObject* stuck = GameManager::Instance->countdownStuckPiece()) {
        marked_.emplace_back(&stuck->transform());
        return;
    }
    if (GameBoundary* zone = FindObjectOfType<GameBoundary>())
        for (Collider* piece : zone->countedPieces())
            marked_.emplace_back(&piece->transform());
}

void DangerMarkers::Update() {
    Collect();
    phase_ = marked_.empty() ? 0.0f : phase_ + Time::unscaledDeltaTime();
    Camera* cam = Camera::main();
    if (!container || container->childCount() == 0) return;
    auto* prototype = dynamic_cast<RectTransform*>(container->GetChild(0));
    if (!prototype) return;
    if (prototype->gameObject().activeSelf()) prototype->gameObject().SetActive(false);
    while (marks_.size() < marked_.size()) {
        GameObject* clone = engine().Instantiate(prototype->gameObject(), container.get());
        Mark mark;
        mark.root = clone ? dynamic_cast<RectTransform*>(&clone->transform()) : nullptr;
        if (mark.root) {
            mark.ring = Part(*mark.root, "Ring");
            mark.outline = Part(*mark.root, "Outline");
            mark.bang = Part(*mark.root, "Bang");
            mark.tie = Part(*mark.root, "Tie");
        }
        if (mark.bang) {
            mark.bangMin = mark.bang->anchorMin();
            mark.bangMax = mark.bang->anchorMax();
            mark.bangPivot = mark.bang->pivot();
            mark.bangAt = mark.bang->anchoredPosition();
        }
        marks_.push_back(mark);
    }
    float pulse = 0.5f - 0.5f * std::cos(glm::two_pi<float>() * pulsesPerSecond * phase_);
    Box rig = cam && !marked_.empty() ? RigBox(*cam) : Box{};
    for (size_t i = 0; i < marks_.size(); ++i) {
        Mark& mark = marks_[i];
        if (!mark.root) continue;
        bool on = i < marked_.size() && marked_[i] && cam;
        if (mark.root->gameObject().activeSelf() != on) mark.root->gameObject().SetActive(on);
        if (on) Place(mark, *marked_[i], *cam, pulse, rig);
    }
}

bool DangerMarkers::ToContainer(Camera& cam, const glm::vec3& world, float length, glm::vec2& at,
                                float& size) const {
    glm::vec3 centre = cam.WorldToScreenPoint(world);
    glm::vec3 edge = cam.WorldToScreenPoint(world + cam.transform().right() * length);
    glm::vec2 localEdge;
    if (centre.z <= 0.0f || !container ||
        !ScreenPointToLocalPointInRectangle(*container, glm::vec2(centre), at) ||
        !ScreenPointToLocalPointInRectangle(*container, glm::vec2(edge), localEdge))
        return false;
    size = glm::length(localEdge - at);
    return true;
}

DangerMarkers::Box DangerMarkers::RigBox(Camera& cam) const {
    Box box;
    auto add = [&](const glm::vec3& world, float radius) {
        glm::vec2 at;
        float size = 0.0f;
        if (!ToContainer(cam, world, radius, at, size)) return;
        box.lo = glm::min(box.lo, at - glm::vec2(size));
        box.hi = glm::max(box.hi, at + glm::vec2(size));
    };
    auto* sling = FindObjectOfType<SlingshotNoRigidbody>();
    if (!sling) return box;
    // The slingshot and the next piece's stand as drawn: the corners of their meshes' bounds.
    for (MeshRenderer* r : sling->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh()) continue;
        const Bounds& b = r->mesh()->bounds();
        const glm::mat4 model = r->transform().localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                        (corner & 4) ? b.max.z : b.min.z);
            add(glm::vec3(model * glm::vec4(p, 1.0f)), 0.0f);
        }
    }
    if (sling->ball) add(sling->ball->position(), PieceRadius(*sling->ball));
    if (auto* spawner = FindObjectOfType<BallSpawner>(); spawner && spawner->nextBallInstance)
        add(spawner->nextBallInstance->transform().position(),
            PieceRadius(spawner->nextBallInstance->transform()));
    return box;
}

void DangerMarkers::Place(Mark& mark, Transform& piece, Camera& cam, float pulse, const Box& rig) {
    glm::vec2 local;
    float pieceSize = 0.0f;
    if (!ToContainer(cam, piece.position(), PieceRadius(piece), local, pieceSize)) return;
    RectTransform& root = *mark.root;
    root.SetAnchoredPosition(local);
    // Tied when the usual ring would reach into the rig's box.
    float reach = pieceSize * ringPadding;
    glm::vec2 nearest = glm::clamp(local, rig.lo, rig.hi);
    mark.tied = rig.valid() && mark.bang && mark.tie && glm::length(nearest - local) < reach;
    auto pulseRing = [&](float scale) {
        if (mark.ring) mark.ring->SetLocalScale(glm::vec3(scale));
        if (mark.outline) mark.outline->SetLocalScale(glm::vec3(scale));
    };
    if (!mark.tied) {
        root.SetSizeDelta(glm::vec2(reach * 2.0f));
        root.SetLocalScale(glm::vec3(1.0f + pulseScale * pulse));
        pulseRing(1.0f);
        if (mark.bang) {
            mark.bang->SetAnchors(mark.bangMin, mark.bangMax);
            mark.bang->SetPivot(mark.bangPivot);
            mark.bang->SetAnchoredPosition(mark.bangAt);
        }
        if (mark.tie && mark.tie->gameObject().activeSelf()) mark.tie->gameObject().SetActive(false);
        return;
    }
    // Only the ring pulses, so the "!" and its bar stay put beside the rig.
    float radius = pieceSize * rigPadding;
    root.SetSizeDelta(glm::vec2(radius * 2.0f));
    root.SetLocalScale(glm::vec3(1.0f));
    pulseRing(1.0f + pulseScale * pulse);
    // The "!" beside the rig, on the piece's side of it, or on the other when that side has no room.
    float half = mark.bang->sizeDelta().x * 0.5f;
    float left = rig.lo.x - tieGap - half, right = rig.hi.x + tieGap + half;
    glm::vec2 lo = container->rect().min, hi = container->rect().max();
    bool toLeft = local.x <= (rig.lo.x + rig.hi.x) * 0.5f;
    if (toLeft && left - half < lo.x) toLeft = false;
    if (!toLeft && right + half > hi.x && left - half >= lo.x) toLeft = true;
    float x = (toLeft ? left : right) - local.x;
    mark.bang->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    mark.bang->SetPivot(glm::vec2(0.5f));
    mark.bang->SetAnchoredPosition(glm::vec2(x, 0.0f));
    // The bar from the ring's edge to the "!".
    float side = toLeft ? -1.0f : 1.0f;
    float from = side * radius, to = x - side * half;
    if (!mark.tie->gameObject().activeSelf()) mark.tie->gameObject().SetActive(true);
    mark.tie->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    mark.tie->SetAnchoredPosition(glm::vec2((from + to) * 0.5f, 0.0f));
    mark.tie->SetSizeDelta(glm::vec2(std::fabs(to - from), tieThickness));
}

}  // namespace fl
