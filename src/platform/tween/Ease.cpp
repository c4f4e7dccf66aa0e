/*
 * Turns linear progress into eased progress for a chosen curve. Evaluate first answers everything
 * at or beyond the two ends itself, then passes the rest to GLM or, for elastic and bounce, to the
 * local functions above it. Those functions are therefore only called with t strictly between 0
 * and 1. There is no shared state apart from the name table at the end, which pairs each curve
 * with its text and has to grow together with the switch.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/easing.hpp>

namespace fl {
namespace {

// GLM's elastic and bounce are other curves under the same names; these are Penner's (period 0.3, or 0.45 for
// InOut, and amplitude 1 for elastic; four bounces of 7.5625 for bounce).
float OutBounce(float t) {
    // Four parabolas joined where each reaches exactly 1, so the curve has corners but no jumps.
    // The subtracted value is the centre of a bounce and the added one its lowest point: t = 0.5
    // falls in the second arc, becomes about -0.045 and gives 0.0156 + 0.75 = 0.7656.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InElastic(float t) {
    // The sine argument is 10t, so dividing a full turn by 3 makes the period 0.3 in t. At t = 1
    // the result is exactly 1 in theory, but at t = 0 it is about -0.0005, which is why Evaluate
    // does not ask for it there.
    constexpr float c = glm::two_pi<float>() / 3.0f;
    return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
}

float OutElastic(float t) {
    // InElastic mirrored through the centre, 1 - InElastic(1 - t), so here the small miss is at
    // the end: about 1.0005 at t = 1.
    constexpr float c = glm::two_pi<float>() / 3.0f;
    return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
}

float InOutElastic(float t) {
    constexpr float c = glm::two_pi<float>() / 4.5f;
    // Both halves share this sine. At t = 0.5 it is -1, so either branch yields 0.5 and they meet
    // without a step.
    float s = std::sin((20.0f * t - 11.125f) * c);
    return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * s
                    : 0.5f * std::exp2(-20.0f * t + 10.0f) * s + 1.0f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned: some closed forms (InOutExpo, Elastic) miss them by a rounding error or by design.
    if (!(t > 0.0f)) return 0.0f;
    // NaN fails the comparison above and yields 0. Past this point t is inside (0, 1), the range
    // GLM's easing functions expect.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return glm::sineEaseIn(t);
        case Ease::OutSine:
            return glm::sineEaseOut(t);
        case Ease::InOutSine:
            return glm::sineEaseInOut(t);
        case Ease::InQuad:
            return glm::quadraticEaseIn(t);
        case Ease::OutQuad:
            return glm::quadraticEaseOut(t);
        case Ease::InOutQuad:
            return glm::quadraticEaseInOut(t);
        case Ease::InCubic:
            return glm::cubicEaseIn(t);
        case Ease::OutCubic:
            return glm::cubicEaseOut(t);
        case Ease::InOutCubic:
            return glm::cubicEaseInOut(t);
        case Ease::InQuart:
            return glm::quarticEaseIn(t);
        case Ease::OutQuart:
            return glm::quarticEaseOut(t);
        case Ease::InOutQuart:
            return glm::quarticEaseInOut(t);
        case Ease::InQuint:
            return glm::quinticEaseIn(t);
        case Ease::OutQuint:
            return glm::quinticEaseOut(t);
        case Ease::InOutQuint:
            return glm::quinticEaseInOut(t);
        case Ease::InExpo:
            return glm::exponentialEaseIn(t);
        case Ease::OutExpo:
            return glm::exponentialEaseOut(t);
        case Ease::InOutExpo:
            return glm::exponentialEaseInOut(t);
        case Ease::InCirc:
            return glm::circularEaseIn(t);
        case Ease::OutCirc:
            return glm::circularEaseOut(t);
        case Ease::InOutCirc:
            return glm::circularEaseInOut(t);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            return InOutElastic(t);
        case Ease::InBack:
            return glm::backEaseIn(t);
        case Ease::OutBack:
            return glm::backEaseOut(t);
        case Ease::InOutBack:
            return glm::backEaseInOut(t);
        case Ease::InBounce:
            // The falling version is the rising one turned about the centre, so OutBounce stays
            // the one place that holds the constants.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at half height: t = 0.25 gives 0.5 * (1 -
            // OutBounce(0.5)), about 0.117, and both halves meet at 0.5.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value that is not a named enumerator, such as a cast integer; it plays as
    // Linear.
    return t;
}

const std::vector<std::pair<Ease, const char*>>& EnumNames<Ease>::Get() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const std::vector<std::pair<Ease, const char*>> names = {
        {Ease::Linear, "Linear"},
        {Ease::InSine, "InSine"},
        {Ease::OutSine, "OutSine"},
        {Ease::InOutSine, "InOutSine"},
        {Ease::InQuad, "InQuad"},
        {Ease::OutQuad, "OutQuad"},
        {Ease::InOutQuad, "InOutQuad"},
        {Ease::InCubic, "InCubic"},
        {Ease::OutCubic, "OutCubic"},
        {Ease::InOutCubic, "InOutCubic"},
        {Ease::InQuart, "InQuart"},
        {Ease::OutQuart, "OutQuart"},
        {Ease::InOutQuart, "InOutQuart"},
        {Ease::InQuint, "InQuint"},
        {Ease::OutQuint, "OutQuint"},
        {Ease::InOutQuint, "InOutQuint"},
        {Ease::InExpo, "InExpo"},
        {Ease::OutExpo, "OutExpo"},
        {Ease::InOutExpo, "InOutExpo"},
        {Ease::InCirc, "InCirc"},
        {Ease::OutCirc, "OutCirc"},
        {Ease::InOutCirc, "InOutCirc"},
        {Ease::InElastic, "InElastic"},
        {Ease::OutElastic, "OutElastic"},
        {Ease::InOutElastic, "InOutElastic"},
        {Ease::InBack, "InBack"},
        {Ease::OutBack, "OutBack"},
        {Ease::InOutBack, "InOutBack"},
        {Ease::InBounce, "InBounce"},
        {Ease::OutBounce, "OutBounce"},
        {Ease::InOutBounce, "InOutBounce"},
    };
    return names;
}

}  // namespace fl
