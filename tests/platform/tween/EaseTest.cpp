/*
 * Checks the easing curves at their ends, at sample points and outside the unit range, then their
 * reading and showing by name as a designer field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/tween/Ease.h"

namespace fl::test {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the table of names, so a newly named curve is checked here without further work, but
    // the count below must then be raised.
    for (const auto& [ease, name] : EnumNames<Ease>::Get()) {
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << name;
        // Just inside the ends the curve is continuous with them (no jump left by the pinning).
        EXPECT_NEAR(Evaluate(ease, 1e-6f), 0.0f, 2e-3f) << name;
        EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-6f), 1.0f, 2e-3f) << name;
    }
    EXPECT_EQ(EnumNames<Ease>::Get().size(), 31u);
}

TEST(Ease, CurvesHaveTheirStandardShape) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values follow the usual formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and InOutBounce
    // at 0.25 is (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2 = 0.1171875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    // Back overshoots past the end, and pulls back before the start.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.0f);
    // Outside [0, 1] the curve holds its end values.
    EXPECT_EQ(Evaluate(Ease::OutBack, 1.5f), 1.0f);
    EXPECT_EQ(Evaluate(Ease::InQuad, -0.5f), 0.0f);
}

// Read needs a context, but a curve name refers to no object, so deferring does nothing.
struct NoReferences : FieldReadContext {
    void DeferReference(const std::string&, std::function<std::string(GameObject*)>) override {}
};

// Read returns an error text, empty on success. After the unknown name the field must still hold
// InOutSine, so a failed read changes nothing.
TEST(Ease, ReadsAndShowsAsADesignerFieldByName) {
    NoReferences ctx;
    Ease e = Ease::Linear;
    EXPECT_EQ(FieldTraits<Ease>::Read(Json("InOutSine"), e, ctx), "");
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_EQ(FieldTraits<Ease>::Show(Ease::OutBack), "OutBack");
    EXPECT_EQ(FieldTraits<Ease>::Read(Json("Wobbly"), e, ctx), "unknown value \"Wobbly\"");
    EXPECT_EQ(e, Ease::InOutSine);
}

}  // namespace
}  // namespace fl::test
