#pragma once
// What a tween moves: an Animator reads its start value from the target once, when the tween starts, and
// writes the value for each eased progress. ValueAnimator<T> is the generic one behind Tween::To.
#include <functional>
#include <type_traits>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace fl::detail {

class Animator {
  public:
    virtual ~Animator() = default;
    // Reads the start value; called when the tween starts (after its delay), not again on later loops.
    virtual void Capture() = 0;
    // Writes the value at eased progress `eased` (0 start, 1 end; may leave [0, 1] for Back and Elastic).
    // `atEnd` is set on the last step of a loop, which must land exactly on the end value.
    virtual void Apply(float eased, bool atEnd) = 0;
    // Turns the tween round before it starts: the target jumps to the end value and tweens back.
    virtual void MakeFrom() {}
};

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
    std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

template <class T>
T Interpolate(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return glm::slerp(a, b, t);  // takes the shorter arc
    } else {
        return a + (b - a) * t;
    }
}

template <class T>
class ValueAnimator final : public Animator {
  public:
    ValueAnimator(std::function<T()> getter, std::function<void(const T&)> setter, const T& end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    void Capture() override {
        if (captured_) return;
        captured_ = true;
        if (getter_) start_ = getter_();
    }
    void Apply(float eased, bool atEnd) override {
        if (setter_) setter_(atEnd ? end_ : Interpolate(start_, end_, eased));
    }
    void MakeFrom() override {
        if (captured_ || !getter_ || !setter_) return;
        captured_ = true;
        start_ = end_;
        end_ = getter_();
        setter_(start_);
    }

  private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T start_{};
    T end_;
    bool captured_ = false;
};

}  // namespace fl::detail
