// The UI is laid out once a frame, in its late step; the pointer is hit-tested against that layout (what
// was drawn), and a frame after the screen changed size lays out before it hit-tests.
#include <gtest/gtest.h>

#include "UiWorld.h"

namespace fl::test {
namespace {

TEST(LayoutPerFrame, OnceAFramePressesIncludedAndAgainOnlyForANewScreenSize) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    int clicks = 0;
    Button& button = w.MakeButton("Play", canvas, clicks);
    RectTransform& rect = UiWorld::Rect(button.gameObject());
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetAnchoredPosition({-150, -100});  // near the top-right corner
    w.Frame();

    int64_t before = w.ui.layoutCount();
    const glm::vec2 corner(540 - 75, 960 - 50);
    for (int i = 0; i < 5; ++i)
        w.Frame();
    w.Click(corner);
    w.Press(corner);
    w.MoveTo(corner + glm::vec2(2, 0));
    w.Release(corner);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(w.ui.layoutCount() - before, 5 + 2 + 3) << "one layout a frame";

    // The window grows between two frames: the first press after it meets the button where it now lies.
    w.engine.SetScreenSize(1080, 1920);
    before = w.ui.layoutCount();
    w.Click(glm::vec2(1080 - 150, 1920 - 100));
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(w.ui.layoutCount() - before, 3) << "the new size's layout, then one a frame";
}

}  // namespace
}  // namespace fl::test
