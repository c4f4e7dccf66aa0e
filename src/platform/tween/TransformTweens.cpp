/*
 * Builds ready-made tweens for a Transform's position, scale and rotation. Moves and scales hand a
 * read and a write function to TweenOf, while rotations use their own animator and the punch uses
 * Tween::Punch. Those last two pass through Bind, which gives them the target and link. Values are
 * read from the transform when the tween starts, not when it is created.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/core/Euler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenOf.h"

namespace fl {
namespace {

// The animators below check their own Ref before every access.
Tween Bind(Tween tween, Transform& transform) {
    return tween.SetTarget(transform).SetLink(transform.gameObject());
}

float ShortestTurn(float from, float to) {
    // Going from 10 to 350 wraps to 340 and becomes -20; from 350 to 10 gives +20. Exactly 180
    // stays positive.
    float d = WrapDegrees(to - from);
    return d > 180.0f ? d - 360.0f : d;
}

// Rotation tweens interpolate Euler angles, which a quaternion lerp cannot do for turns of 180 and more.
class EulerAnimator final : public detail::Animator {
  public:
    // To works on world rotation and turns each angle to a target; By works on local rotation and
    // adds a turn to the captured one.
    enum class Mode { To, By };
    EulerAnimator(Transform& transform, const glm::vec3& degrees, Mode mode)
        : ref_(&transform), degrees_(degrees), mode_(mode) {}

    void Capture() override {
        // Later calls must not read again, or a repeated loop would begin from an already turned
        // pose.
        if (captured_ || !ref_) return;
        captured_ = true;
        if (mode_ == Mode::By) {
            startLocal_ = ref_->localRotation();
            return;
        }
        start_ = EulerFromQuat(ref_->rotation());
        for (int i = 0; i < 3; ++i)
            turn_[i] = ShortestTurn(start_[i], WrapDegrees(degrees_[i]));
    }
    void Apply(float eased, bool atEnd) override {
        if (!ref_) return;
        if (mode_ == Mode::By) {
            // The angles are scaled before they become a quaternion: 1800 degrees at 0.5 is 900,
            // whereas a quaternion of the full turn would have lost the five spins. Multiplying on
            // the right makes the turn follow the object's own axes.
            ref_->SetLocalRotation(startLocal_ * QuatFromEuler(degrees_ * (atEnd ? 1.0f : eased)));
        } else {
            // The end is start plus turn, not the requested angle: 350 to 10 runs up to 370,
            // passing 360 halfway.
            ref_->SetRotation(QuatFromEuler(atEnd ? start_ + turn_ : start_ + turn_ * eased));
        }
    }

  private:
    Ref<Transform> ref_;
    glm::vec3 degrees_;
    Mode mode_;
    glm::vec3 start_{0.0f};
    glm::vec3 turn_{0.0f};
    // GLM takes w first, so this is the identity rotation.
    glm::quat startLocal_{1.0f, 0.0f, 0.0f, 0.0f};
    bool captured_ = false;
};

}  // namespace

Tween MoveTo(Transform& transform, const glm::vec3& position, float duration) {
    return TweenOf(
        transform, [](Transform& t) { return t.position(); },
        [](Transform& t, const glm::vec3& v) { t.SetPosition(v); }, position, duration);
}

Tween MoveYTo(Transform& transform, float y, float duration) {
    return TweenOf(
        transform, [](Transform& t) { return t.position().y; },
        [](Transform& t, float v) {
            // The position is read afresh on each write so that x and z changes made by others in
            // the meantime survive.
            glm::vec3 p = t.position();
            p.y = v;
            t.SetPosition(p);
        },
        y, duration);
}

Tween LocalMoveTo(Transform& transform, const glm::vec3& localPosition, float duration) {
    return TweenOf(
        transform, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); }, localPosition, duration);
}

Tween ScaleTo(Transform& transform, const glm::vec3& localScale, float duration) {
    return TweenOf(
        transform, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); }, localScale, duration);
}

Tween ScaleTo(Transform& transform, float uniformScale, float duration) {
    return ScaleTo(transform, glm::vec3(uniformScale), duration);
}

Tween RotateTo(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    return Bind(
        Tween::Create(std::make_unique<EulerAnimator>(transform, eulerDegrees, EulerAnimator::Mode::To),
                      duration),
        transform);
}

Tween RotateBy(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    return Bind(
        Tween::Create(std::make_unique<EulerAnimator>(transform, eulerDegrees, EulerAnimator::Mode::By),
                      duration),
        transform);
}

Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                 float elasticity) {
    // Both functions hold their own copy of the Ref and test it on each call, so a destroyed
    // transform is neither read nor written.
    Ref<Transform> ref(&transform);
    return Bind(Tween::Punch([ref] { return ref ? ref->localScale() : glm::vec3(1.0f); },
                             [ref](const glm::vec3& v) {
                                 if (ref) ref->SetLocalScale(v);
                             },
                             punch, duration, vibrato, elasticity),
                transform);
}

}  // namespace fl
