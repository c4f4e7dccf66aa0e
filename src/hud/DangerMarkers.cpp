/*
 * Each update rebuilds the list of pieces to mark, then pairs it by index with a pool of cloned
 * marks that grows but does not shrink. Place projects a piece through the main camera into the
 * container's local space and fits the mark to it. Collect has to run first, since the phase and
 * the pool size both follow from what it found. One phase serves all marks, so they beat together.
 */
#include "hud/DangerMarkers.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "flow/GameBoundary.h"
#include "flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl {

void DangerMarkers::Describe(TypeBuilder<DangerMarkers>& t) {
    t.Field("container", &DangerMarkers::container);
    t.Field("pulsesPerSecond", &DangerMarkers::pulsesPerSecond);
    t.Field("pulseScale", &DangerMarkers::pulseScale);
    t.Field("ringPadding", &DangerMarkers::ringPadding);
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
    // Back to 0 while nothing is marked, so the next countdown's rings start at their smallest.
    phase_ = marked_.empty() ? 0.0f : phase_ + Time::unscaledDeltaTime();
    Camera* cam = Camera::main();
    if (!container || container->childCount() == 0) return;
    auto* prototype = dynamic_cast<RectTransform*>(container->GetChild(0));
    if (!prototype) return;
    if (prototype->gameObject().activeSelf()) prototype->gameObject().SetActive(false);
    while (marks_.size() < marked_.size()) {
        GameObject* clone = engine().Instantiate(prototype->gameObject(), container.get());
        // A failed clone is stored as an empty entry: the loop still ends, and indexes stay in
        // step with marked_.
        marks_.emplace_back(clone ? dynamic_cast<RectTransform*>(&clone->transform()) : nullptr);
    }
    // Runs from 0 to 1 and back. At 2 pulses a second, 0.25 s gives cos(pi) = -1 and a pulse of 1,
    // which Place turns into a scale of 1.18.
    float pulse = 0.5f - 0.5f * std::cos(glm::two_pi<float>() * pulsesPerSecond * phase_);
    for (size_t i = 0; i < marks_.size(); ++i) {
        if (!marks_[i]) continue;
        bool on = i < marked_.size() && marked_[i] && cam;
        if (marks_[i]->gameObject().activeSelf() != on) marks_[i]->gameObject().SetActive(on);
        if (on) Place(*marks_[i], *marked_[i], *cam, pulse);
    }
}

void DangerMarkers::Place(RectTransform& mark, Transform& piece, Camera& cam, float pulse) {
    // The piece's size on screen, from its centre and a point one collider radius to the camera's right.
    float radius = 0.5f;
    if (auto* col = piece.gameObject().GetComponent<Collider>()) {
        ColliderShape shape = col->shape();
        // Absolute, so a mirrored piece does not get a negative radius.
        glm::vec3 s = glm::abs(piece.lossyScale());
        radius = (shape.kind == ColliderShape::Kind::Box ? shape.size.y * 0.5f : shape.radius) *
                 std::max({s.x, s.y, s.z});
    }
    glm::vec3 centre = cam.WorldToScreenPoint(piece.position());
    // Stepping along the camera's right keeps the edge point at the centre's depth, so the ring
    // shrinks with distance as the piece does.
    glm::vec3 edge = cam.WorldToScreenPoint(piece.position() + cam.transform().right() * radius);
    glm::vec2 local, localEdge;
    if (!container || !ScreenPointToLocalPointInRectangle(*container, glm::vec2(centre), local) ||
        !ScreenPointToLocalPointInRectangle(*container, glm::vec2(edge), localEdge))
        return;
    // Points 40 units apart give 40 * 2 * 1.5 = 120 across.
    float diameter = glm::length(localEdge - local) * 2.0f * ringPadding;
    mark.SetAnchoredPosition(local);
    mark.SetSizeDelta(glm::vec2(diameter));
    mark.SetLocalScale(glm::vec3(1.0f + pulseScale * pulse));
}

}  // namespace fl
