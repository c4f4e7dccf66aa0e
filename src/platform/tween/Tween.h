#pragma once
// Tween handles. A tween animates one value over a duration with an easing curve; it starts playing when it
// is created and advances in the frame's tween step (game time, or real time with SetUpdate(true)).
//
//   Tween::To([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.8f)
//       .SetEase(Ease::OutBack)
//       .SetLink(gameObject())
//       .OnComplete([this] { Done(); });
//
// A handle is a cheap value; every call on it stays safe after the tween ended, was killed, or its engine is
// gone. Settings are meant to be made right after creation, before the tween's first frame. A tween created
// before the frame's tween step counts that frame as its first. Shortcuts: TransformTweens.h for transforms,
// TweenOf.h to build one for any component's value.
#include <functional>
#include <memory>
#include <type_traits>

#include <glm/vec3.hpp>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenAnimator.h"

namespace fl {

class Object;
class GameObject;

namespace detail {
struct TweenNode;
}

enum class LoopType { Restart };

// What Tween and Sequence share: state queries and Kill.
class TweenHandle {
  public:
    TweenHandle() = default;

    // Playing or waiting for its delay; false once complete, killed, or its target or linked object is gone.
    bool IsActive() const;
    bool IsComplete() const;
    // Stops it where it stands; with `complete` it first jumps to its end (an endless loop: the end of the
    // current loop) and OnComplete fires. Refused for a tween placed in a sequence: kill the sequence.
    void Kill(bool complete = false);
    // One loop, in seconds (a sequence: as far as it is built).
    float Duration() const;

    bool valid() const { return node_ != nullptr; }
    const std::shared_ptr<detail::TweenNode>& node() const { return node_; }

  protected:
    explicit TweenHandle(std::shared_ptr<detail::TweenNode> node) : node_(std::move(node)) {}
    void SetDelayImpl(float seconds);
    void SetLoopsImpl(int loops);
    void SetUpdateImpl(bool realTime);
    void SetLinkImpl(const GameObject& object);
    void SetTargetImpl(const Object& target);
    void OnStartImpl(std::function<void()> f);
    void OnCompleteImpl(std::function<void()> f);

    std::shared_ptr<detail::TweenNode> node_;
};

// The settings every tween and sequence has, returning the concrete handle for chaining.
template <class Self>
class TweenOptions : public TweenHandle {
  public:
    Self& SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return self();
    }
    // `loops` plays in all; -1 loops without end (such a tween placed in a sequence plays once).
    Self& SetLoops(int loops, LoopType = LoopType::Restart) {
        SetLoopsImpl(loops);
        return self();
    }
    // Real time runs on at time scale 0 (a pause menu's pop-in). Tweens in a sequence follow its clock.
    Self& SetUpdate(bool realTime) {
        SetUpdateImpl(realTime);
        return self();
    }
    // Killed (without completing) when `object` is destroyed.
    Self& SetLink(const GameObject& object) {
        SetLinkImpl(object);
        return self();
    }
    // What KillTweensOf finds it by; a tween whose target is destroyed is killed before it touches it.
    Self& SetTarget(const Object& target) {
        SetTargetImpl(target);
        return self();
    }
    Self& OnStart(std::function<void()> f) {
        OnStartImpl(std::move(f));
        return self();
    }
    Self& OnComplete(std::function<void()> f) {
        OnCompleteImpl(std::move(f));
        return self();
    }

  protected:
    TweenOptions() = default;
    explicit TweenOptions(std::shared_ptr<detail::TweenNode> node) : TweenHandle(std::move(node)) {}
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenOptions<Tween> {
  public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Plays from the end value to the current one instead: the value jumps to the end value at once.
    Tween& From();

    // The generic tween of any float, glm::vec2/3/4 or glm::quat (rotations turn the short way):
    // `getter` returns the current value, `setter` takes a new one. The start value is read when the tween
    // starts. Give the tween a link or target when the setter reaches into an object that may die.
    template <class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, const std::decay_t<std::invoke_result_t<Getter&>>& endValue,
                    float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        static_assert(detail::kTweenable<T>, "Tween::To animates float, glm::vec2/3/4 or glm::quat");
        return Create(
            std::make_unique<detail::ValueAnimator<T>>(std::move(getter), std::move(setter), endValue),
            duration);
    }
    // A float from `from` to `to`, handed to `onUpdate` each frame (a value with no object behind it).
    static Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
    // Shakes a vector around its start value and lands exactly on it: out to `punch`, then `vibrato` swings
    // in all, each smaller than the one before, the swings past the start scaled by `elasticity` (0..1).
    static Tween Punch(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                       const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

    // Starts a tween around a custom animator (for shortcuts built on this library).
    static Tween Create(std::unique_ptr<detail::Animator> animator, float duration);

  private:
    explicit Tween(std::shared_ptr<detail::TweenNode> node) : TweenOptions(std::move(node)) {}
};

}  // namespace fl
