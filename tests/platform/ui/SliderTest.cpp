/*
 * Drives a slider both by its setters and by a scripted pointer, and compares its value and the
 * change events it sends. SliderWorld builds a 400 unit track on a canvas and records the events;
 * its At turns a fraction of the track into a screen point for Press, MoveTo and Release. The last
 * test adds fill and handle rectangles, which follow the value, while the handle's parent area
 * becomes the scale for the pointer.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Slider.h"

namespace fl::test {
namespace {

// The member initialisers call the base's builders and use each other, so canvas, track and slider
// must stay in this order.
struct SliderWorld : UiWorld {
    RectTransform& canvas = MakeCanvas();
    RectTransform& track = MakeBox("Slider", canvas, {0, 0}, {400, 40});
    Slider& slider = *track.gameObject().AddComponent<Slider>();
    std::vector<float> events;

    SliderWorld() {
        track.gameObject().AddComponent<Image>();
        // The listener holds this object's address, so a SliderWorld has to stay where it was
        // built.
        slider.onValueChanged().AddListener([this](float v) { events.push_back(v); });
    }
    // The screen point at fraction `t` along the track, on its centre line.
    glm::vec2 At(float t) {
        // At 0.25 the local x is -200 + 100 = -100, which is pixel 270 - 50 = 220. Fractions
        // beyond 0 to 1 give points past the ends, which the drag test relies on.
        UiRect r = track.rect();
        return LocalPointToScreenPoint(track, {r.min.x + r.width() * t, 0.0f});
    }
};

TEST(Slider, ValuesAreClampedAndRounded) {
    struct Case {
        bool whole;
        float set, expected;
    };
    const std::vector<Case> cases = {
        {false, 50.0f, 50.0f},   {false, 17.9f, 17.9f},  {false, -3.0f, 0.0f},
        {false, 130.0f, 100.0f}, {true, 17.9f, 18.0f},   {true, 17.4f, 17.0f},
        {true, 17.5f, 18.0f},    {true, 100.4f, 100.0f}, {true, -0.6f, 0.0f},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no earlier value or range carries over.
        SliderWorld w;
        w.slider.SetMaxValue(100.0f);
        w.slider.SetWholeNumbers(c.whole);
        w.slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(w.slider.value(), c.expected) << c.set << (c.whole ? " whole" : "");
    }
}

TEST(Slider, ValueChangedTellsEachRealChange) {
    SliderWorld w;
    w.slider.SetMaxValue(10.0f);
    w.slider.SetWholeNumbers(true);
    w.slider.SetValue(4.2f);
    w.slider.SetValue(3.8f);  // rounds to the same 4
    w.slider.SetValue(12.0f);
    w.slider.SetValue(10.0f);
    w.slider.SetValueWithoutNotify(2.0f);
    EXPECT_FLOAT_EQ(w.slider.value(), 2.0f);
    w.slider.SetMaxValue(1.0f);  // the range shrinks under the value
    // 4.2 gives 4, 3.8 gives 4 again and is silent, 12 is held at 10, and setting 10 once more is
    // silent. The 2 is set without notice, and the smaller maximum then pulls it to 1, which is
    // told.
    EXPECT_EQ(w.events, (std::vector<float>{4.0f, 10.0f, 1.0f}));
    EXPECT_FLOAT_EQ(w.slider.normalizedValue(), 1.0f);
}

TEST(Slider, DraggingMovesTheValue) {
    SliderWorld w;
    w.slider.SetMaxValue(100.0f);
    w.slider.SetWholeNumbers(true);
    w.Press(w.At(0.25f));
    EXPECT_FLOAT_EQ(w.slider.value(), 25.0f) << "a press jumps to the pointer";
    // 0.753 of 100 is 75.3, rounded to 75.
    w.MoveTo(w.At(0.753f));
    EXPECT_FLOAT_EQ(w.slider.value(), 75.0f);
    w.MoveTo(w.At(1.5f));
    EXPECT_FLOAT_EQ(w.slider.value(), 100.0f) << "past the end holds at the end";
    // Neither the release at the middle nor the move after it may change the value or add an
    // event.
    w.Release(w.At(0.5f));
    w.MoveTo(w.At(0.1f));
    EXPECT_FLOAT_EQ(w.slider.value(), 100.0f) << "released, it stays";
    EXPECT_EQ(w.events, (std::vector<float>{25.0f, 75.0f, 100.0f}));

    // Not interactable: a press does nothing.
    w.slider.SetInteractable(false);
    w.Press(w.At(0.5f));
    w.Release(w.At(0.5f));
    EXPECT_FLOAT_EQ(w.slider.value(), 100.0f);
}

TEST(Slider, FillAndHandleFollowTheValueAndTheHandleAreaMeasuresThePointer) {
    SliderWorld w;
    RectTransform& area = w.MakeBox("HandleArea", w.track);
    area.SetAnchors({0, 0}, {1, 1});
    // The area is 400 - 40 = 360 wide, from -180 to 180 in its own space.
    area.SetSizeDelta({-40, 0});  // the handle travels from 20 in at each end
    RectTransform& handle = w.MakeBox("Handle", area, {0, 0}, {20, 0});
    RectTransform& fill = w.MakeBox("Fill", w.track, {0, 0}, {0, 0});
    // The fill has no width of its own; the slider moves its right anchor, so at 0.5 it covers
    // half of 400.
    fill.SetAnchors({0, 0}, {0, 1});
    w.slider.SetFillRect(&fill);
    w.slider.SetHandleRect(&handle);
    w.slider.SetValue(0.5f);
    EXPECT_EQ(fill.anchorMax(), glm::vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(fill.rect().width(), 200.0f);
    EXPECT_EQ(handle.anchorMin(), glm::vec2(0.5f, 0.5f));

    UiRect r = area.rect();
    // A quarter of the area is local x -180 + 90 = -90. Measured on the whole track that would be
    // 110 / 400 = 0.275, so the result shows which rectangle is used.
    w.Press(LocalPointToScreenPoint(area, {r.min.x + 0.25f * r.width(), 0.0f}));
    EXPECT_NEAR(w.slider.value(), 0.25f, 1e-5f);
    EXPECT_NEAR(fill.anchorMax().x, 0.25f, 1e-5f);
    // The handle's centre is a quarter of the way along its area.
    EXPECT_NEAR(ScreenCenter(handle).x, LocalPointToScreenPoint(area, {r.min.x + 0.25f * r.width(), 0}).x,
                1e-3f);
}

}  // namespace
}  // namespace fl::test
