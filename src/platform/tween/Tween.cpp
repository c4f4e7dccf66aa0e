/*
 * Creates tweens and carries out the calls made on their handles. Create wraps an animator in a
 * shared node and registers it with the engine's TweenManager; every copy of a handle points to
 * that same node, so a setting made through one is seen by all. Value and Punch are built on top
 * of Create. Calls on an empty handle do nothing.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Punch.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenNode.h"

namespace fl {
namespace {

// A placed tween is driven by its sequence, which fixed its place from these settings.
bool RefuseIfPlaced(const detail::TweenNode& n, const char* setting) {
    // Asked only for delay and loops, the two settings from which a sequence worked out the start
    // and end of its item.
    if (!n.nested) return false;
    Log::Warning(std::string("Tween: ") + setting + " ignored on a tween already placed in a sequence");
    return true;
}

// Adds a PunchOffset to a start value read once. PunchOffset clamps its progress, so an easing
// that leaves [0, 1] does not push the shake beyond its shape.
class PunchAnimator final : public detail::Animator {
  public:
    PunchAnimator(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                  const glm::vec3& punch, int vibrato, float elasticity)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          punch_(punch),
          vibrato_(vibrato),
          elasticity_(elasticity) {}

    void Capture() override {
        if (captured_) return;
        captured_ = true;
        if (getter_) start_ = getter_();
    }
    void Apply(float eased, bool atEnd) override {
        if (!setter_) return;
        // The last step writes the captured start itself, so no rounding remains in the value
        // however often the punch loops.
        setter_(atEnd ? start_ : start_ + PunchOffset(punch_, eased, vibrato_, elasticity_));
    }

  private:
    std::function<glm::vec3()> getter_;
    std::function<void(const glm::vec3&)> setter_;
    glm::vec3 punch_;
    int vibrato_;
    float elasticity_;
    glm::vec3 start_{0.0f};
    bool captured_ = false;
};

}  // namespace

bool TweenHandle::IsActive() const {
    // The target is checked here as well, so a tween reads as inactive once its target is gone
    // even if the node is not yet marked killed.
    return node_ && !node_->killed && !node_->complete && !detail::TargetGone(*node_);
}

bool TweenHandle::IsComplete() const {
    return node_ && node_->complete;
}

void TweenHandle::Kill(bool complete) {
    // Makes a second Kill harmless and keeps a completed tween from completing again.
    if (!node_ || node_->killed || node_->complete) return;
    if (node_->nested) {
        Log::Warning("Tween: Kill refused on a tween placed in a sequence; kill the sequence instead");
        return;
    }
    if (complete) {
        detail::FinishNow(*node_);
        if (node_->finishRequested) return;  // called from its own callback: it finishes when that returns
    }
    detail::KillNode(*node_);
}

float TweenHandle::Duration() const {
    return node_ ? static_cast<float>(node_->duration) : 0.0f;
}

void TweenHandle::SetDelayImpl(float seconds) {
    if (!node_ || RefuseIfPlaced(*node_, "SetDelay")) return;
    node_->delay = std::max(0.0f, seconds);
}

void TweenHandle::SetLoopsImpl(int loops) {
    if (!node_ || RefuseIfPlaced(*node_, "SetLoops")) return;
    // Any negative count is stored as -1 and 0 is raised to 1: -3 becomes -1, 3 stays 3.
    node_->loops = loops < 0 ? -1 : std::max(1, loops);
}

void TweenHandle::SetUpdateImpl(bool realTime) {
    if (node_) node_->realTime = realTime;
}

void TweenHandle::SetLinkImpl(const GameObject& object) {
    if (node_) node_->linkLife = static_cast<const Object&>(object).lifeToken();
}

void TweenHandle::SetTargetImpl(const Object& target) {
    if (!node_) return;
    // The address alone cannot tell whether the object still exists, so its life token is stored
    // with it.
    node_->target = &target;
    node_->targetLife = target.lifeToken();
}

void TweenHandle::OnStartImpl(std::function<void()> f) {
    if (node_) node_->onStart = std::move(f);
}

void TweenHandle::OnCompleteImpl(std::function<void()> f) {
    if (node_) node_->onComplete = std::move(f);
}

Tween& Tween::SetEase(Ease ease) {
    if (node_) node_->ease = ease;
    return *this;
}

Tween& Tween::From() {
    // Only possible before the start, as it swaps the ends: with a current value of 4 and an end
    // of 10, a ValueAnimator jumps to 10 and plays back to 4. Animators that do not override
    // MakeFrom are unaffected.
    if (node_ && node_->animator && !node_->started) node_->animator->MakeFrom();
    return *this;
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
    // The number lives on the heap, owned by both functions below, because it must outlast this
    // call. The setter stores each value before passing it on.
    auto value = std::make_shared<float>(from);
    return To([value] { return *value; },
              [value, onUpdate = std::move(onUpdate)](float v) {
                  *value = v;
                  if (onUpdate) onUpdate(v);
              },
              to, duration);
}

Tween Tween::Punch(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                   const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    return Create(
        std::make_unique<PunchAnimator>(std::move(getter), std::move(setter), punch, vibrato, elasticity),
        duration);
}

Tween Tween::Create(std::unique_ptr<detail::Animator> animator, float duration) {
    auto node = std::make_shared<detail::TweenNode>();
    // A negative duration counts as 0.
    node->duration = std::max(0.0f, duration);
    node->animator = std::move(animator);
    if (!Engine::HasCurrent()) {
        Log::Error("Tween: created with no engine running; it does nothing");
        // The caller still gets a valid handle; marked killed, it is inactive and Kill on it
        // returns at once.
        node->killed = true;
    } else {
        TweenManager::Of(Engine::Current()).Add(node);
    }
    // The node is moved out last, after the manager has been given it.
    return Tween(std::move(node));
}

}  // namespace fl
