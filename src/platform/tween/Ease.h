#pragma once
// Easing curves by their standard (Penner) names. Usable as a designer field: `Ease popInEase =
// Ease::OutBack;` registered with `t.Field("popInEase", &T::popInEase)` reads the name from data.
#include <utility>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace fl {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when no easing is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve at `t` in [0, 1] (clamped). Every curve is exactly 0 at 0 and exactly 1 at 1; Back and Elastic
// leave [0, 1] in between.
float Evaluate(Ease ease, float t);

template <>
struct EnumNames<Ease> {
    static const std::vector<std::pair<Ease, const char*>>& Get();
};

}  // namespace fl
