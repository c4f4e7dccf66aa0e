#include "look/MergeStaging.h"

#include <algorithm>

#include <glm/common.hpp>

#include "game/PlayEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Ease.h"

namespace fl {

void MergeStaging::Describe(TypeBuilder<MergeStaging>& t) {
    t.Field("pullDuration", &MergeStaging::pullDuration);
    t.Field("pullShrink", &MergeStaging::pullShrink);
    t.Field("growDuration", &MergeStaging::growDuration);
    t.View("staging", [](const MergeStaging& s) { return s.staging(); });
}

void MergeStaging::Awake() {
    Events::Listen(*this, &MergeStaging::OnPiecesMerged);
}

MergeStaging::Stand MergeStaging::StandIn(GameObject& piece) {
    // A piece still drawn by the copy of an earlier merge that made it: that copy ends first.
    for (Staged& s : staged_)
        if (s.made.piece.get() == &piece) End(s.made, true);
    Stand stand;
    stand.piece = &piece;
    stand.from = piece.transform().position();
    stand.scale = piece.transform().lossyScale();
    GameObject* look = engine().CreateObject(piece.name() + " (drawn)");
    stand.look = look;
    look->transform().SetPositionAndRotation(piece.transform().position(), piece.transform().rotation());
    look->transform().SetLocalScale(stand.scale);
    // Every look of the piece, switched on or not: the rule may already have switched the performer's off.
    for (MeshRenderer* source : piece.GetComponentsInChildren<MeshRenderer>()) {
        // The look's pose in the piece, down the chain of its parents.
        glm::vec3 at(0.0f), scale(1.0f);
        glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
        for (const Transform* t = &source->transform(); t && t != &piece.transform(); t = t->parent()) {
            at = t->localPosition() + t->localRotation() * (t->localScale() * at);
            turn = t->localRotation() * turn;
            scale = t->localScale() * scale;
        }
        GameObject* part = engine().CreateObject(source->gameObject().name(), &look->transform());
        part->transform().SetLocalPosition(at);
        part->transform().SetLocalRotation(turn);
        part->transform().SetLocalScale(scale);
        auto* copy = part->AddComponent<MeshRenderer>();
        copy->SetMesh(source->mesh());
        copy->SetSharedMaterial(source->sharedMaterial());
        copy->castShadows = source->castShadows;
        copy->receiveShadows = source->receiveShadows;
        if (source->enabled()) {
            source->SetEnabled(false);
            stand.hidden.emplace_back(source);
        }
    }
    return stand;
}

void MergeStaging::End(Stand& stand, bool showPiece) {
    if (showPiece)
        for (Ref<Renderer>& r : stand.hidden)
            if (r) r->SetEnabled(true);
    stand.hidden.clear();
    if (stand.look) engine().Destroy(stand.look.get());
    stand.look = nullptr;
    stand.piece = nullptr;
}

void MergeStaging::OnPiecesMerged(const PiecesMerged& merge) {
    // Two pieces of the top tier make nothing: the one that stays is left as it is.
    if (!merge.made || !merge.first) return;
    Staged s;
    s.point = merge.point;
    s.pair[0] = StandIn(*merge.first);
    if (merge.second) s.pair[1] = StandIn(*merge.second);
    s.made = StandIn(*merge.made);
    staged_.push_back(std::move(s));
    Pose(staged_.back());
}

void MergeStaging::LateUpdate() {
    for (Staged& s : staged_) {
        s.age += Time::deltaTime();
        Pose(s);
    }
    std::erase_if(staged_,
                  [](const Staged& s) { return !s.made.look && !s.pair[0].look && !s.pair[1].look; });
}

void MergeStaging::Pose(Staged& s) {
    const float pull = std::max(pullDuration, 1e-4f), grow = std::max(growDuration, 1e-4f);
    const float u = std::clamp(s.age / pull, 0.0f, 1.0f);
    for (Stand& stand : s.pair) {
        if (!stand.look) continue;
        // The copy goes on when its piece has gone (the rule removes the partner of a win piece at once).
        if (u >= 1.0f) {
            End(stand, false);  // met: from here the new piece stands for both
            continue;
        }
        // Slow to start, then drawn in: a pull rather than a glide.
        float k = Evaluate(Ease::InCubic, u);
        Transform& t = stand.look->transform();
        t.SetPosition(glm::mix(stand.from, s.point, k));
        t.SetLocalScale(stand.scale * (1.0f - pullShrink * k));
    }
    Stand& made = s.made;
    if (!made.look) return;
    const float v = std::clamp((s.age - pull) / grow, 0.0f, 1.0f);
    if (!made.piece || v >= 1.0f) {
        End(made, true);
        return;
    }
    // The new piece's own pose (its grow-in and, for a win piece, its show), held small until the pair has
    // met.
    const Transform& real = made.piece->transform();
    Transform& t = made.look->transform();
    t.SetPositionAndRotation(real.position(), real.rotation());
    t.SetLocalScale(real.lossyScale() * Evaluate(Ease::OutCubic, v));
}

}  // namespace fl
