#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "UiWorld.h"
#include "platform/ui/ScreenSpace.h"

namespace fl::test {
namespace {

// Compares within a thousandth of a pixel or canvas unit, since scaling and rotation leave
// rounding noise that an exact comparison would trip over.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Positions and sizes are in canvas units, anchors and pivot are fractions. Where the two anchors
// differ on an axis, sizeDelta is added to the span between them: -40 on a 1080 wide canvas gives
// 1040.
struct Layout {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

struct Expected {
    glm::vec2 bottomLeft, topRight;  // screen pixels
};

// One canvas, laid out at a window size and its insets; each box's corners in screen pixels.
struct SizeCase {
    int width, height;
    float scale;
    std::vector<Expected> boxes;
    ScreenInsets insets = {};
};

// The order matters: each SizeCase lists its expected corners by the same index. Box 0 at half
// scale: canvas centre (540, 960) plus (100, -200) is (640, 760), less half of 200 x 100 is (540,
// 710), which halves to the pixel corner (270, 355).
const std::vector<Layout> kBoxes = {
    // centred, moved
    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {200, 100}},
    // pinned to the top-right corner, 20 in
    {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50}},
    // stretched over the canvas, 20 in on every side
    {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
    // bottom strip, pivot at its bottom-left
    {{0, 0}, {1, 0}, {0, 0}, {0, 10}, {0, 150}},
};

TEST(RectLayout, AnchorsPivotAndPositionGiveCornersAtTwoWindowSizes) {
    const std::vector<SizeCase> sizes = {
        // 540 x 960: half the reference, the canvas is exactly 1080 x 1920
        {540,
         960,
         0.5f,
         {{{270, 355}, {370, 405}}, {{480, 925}, {530, 950}}, {{10, 10}, {530, 950}}, {{0, 5}, {540, 80}}}},
        // 1080 x 2400: a taller phone; the scale stays 1 and the canvas grows to 1080 x 2400
        {1080,
         2400,
         1.0f,
         {{{540, 950}, {740, 1050}},
          {{960, 2330}, {1060, 2380}},
          {{20, 20}, {1060, 2380}},
          {{0, 10}, {1080, 160}}}},
        // the same phone with a status bar (100) and a home indicator (60): the canvas is what lies between
        {1080,
         2400,
         1.0f,
         {{{540, 930}, {740, 1030}},
          {{960, 2230}, {1060, 2280}},
          {{20, 80}, {1060, 2280}},
          {{0, 70}, {1080, 220}}},
         {100, 60, 0, 0}},
        // insets on every side of the half-reference window: the scale follows the narrower safe width
        {540,
         960,
         0.45f,
         {{{270, 369}, {360, 414}},
          {{459, 895.5f}, {504, 918}},
          {{36, 45}, {504, 918}},
          {{27, 40.5f}, {513, 108}}},
         {33, 36, 27, 27}},
    };
    UiWorld w(sizes[0].width, sizes[0].height);
    RectTransform& canvas = w.MakeCanvas();
    std::vector<RectTransform*> boxes;
    for (const Layout& l : kBoxes) {
        RectTransform& rt = w.Rect(*CreateUiObject(w.engine, "Box", &canvas));
        rt.SetAnchors(l.anchorMin, l.anchorMax);
        rt.SetPivot(l.pivot);
        rt.SetSizeDelta(l.sizeDelta);
        rt.SetAnchoredPosition(l.anchoredPosition);
        boxes.push_back(&rt);
    }
    for (const SizeCase& size : sizes) {
        w.engine.SetScreenSize(size.width, size.height);
        w.engine.SetScreenInsets(size.insets);
        w.Frame();
        EXPECT_FLOAT_EQ(canvas.gameObject().GetComponent<Canvas>()->scaleFactor(), size.scale);
        for (size_t i = 0; i < boxes.size(); ++i) {
            std::string what =
                std::to_string(size.width) + "x" + std::to_string(size.height) + " box " + std::to_string(i);
            auto corners = boxes[i]->GetWorldCorners();
            ExpectNear(glm::vec2(corners[0]), size.boxes[i].bottomLeft, what + " bottom-left");
            ExpectNear(glm::vec2(corners[2]), size.boxes[i].topRight, what + " top-right");
            // The layout values are the designer's and survive the resize.
            ExpectNear(boxes[i]->anchoredPosition(), kBoxes[i].anchoredPosition, what + " anchored");

            // Screen <-> local, both ways, at the corners and the centre.
            glm::vec2 local;
            ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*boxes[i], size.boxes[i].bottomLeft, local));
            ExpectNear(local, boxes[i]->rect().min, what + " local of bottom-left");
            ExpectNear(LocalPointToScreenPoint(*boxes[i], boxes[i]->rect().max()), size.boxes[i].topRight,
                       what + " screen of top-right");
            ExpectNear(ScreenCenter(*boxes[i]), (size.boxes[i].bottomLeft + size.boxes[i].topRight) * 0.5f,
                       what + " centre");
            EXPECT_TRUE(RectangleContainsScreenPoint(*boxes[i], ScreenCenter(*boxes[i])));
            EXPECT_FALSE(RectangleContainsScreenPoint(*boxes[i], size.boxes[i].topRight + glm::vec2(1, 1)));
        }
    }
}

TEST(RectLayout, NestedRectsFollowTheirParentsSize) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    RectTransform& panel = w.MakeBox("Panel", canvas, {0, 0}, {400, 300});
    RectTransform& child = w.MakeBox("Child", panel, {10, 10}, {50, 50});
    // MakeBox has placed the child from the panel's centre; with the anchors moved, its unchanged
    // position (10, 10) counts from the panel's bottom-left corner.
    child.SetAnchors({0, 0}, {0, 0});
    child.SetPivot({0, 0});
    // Bottom-left of the panel in canvas units is (340, 810); the child sits 10 in.
    ExpectNear(glm::vec2(child.GetWorldCorners()[0]), glm::vec2(350, 820) * 0.5f, "before");
    panel.SetSizeDelta({600, 300});
    // The panel grows about its centre, so its left edge goes from 540 - 200 = 340 to 540 - 300 =
    // 240 and the child's from 350 to 250. No frame runs in between: corners must follow a
    // parent's new size at once.
    ExpectNear(glm::vec2(child.GetWorldCorners()[0]), glm::vec2(250, 820) * 0.5f, "after the parent grew");
    // Both anchors lie on one point, so the parent's growth moves the child but does not stretch
    // it. With the pivot at its bottom-left, the child's own rectangle starts at (0, 0).
    EXPECT_EQ(child.rect(), (UiRect{{0, 0}, {50, 50}}));
}

TEST(RectLayout, ScreenPointOnRotatedAndEdgeOnRects) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    RectTransform& box = w.MakeBox("Box", canvas, {0, 0}, {200, 100});
    box.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    glm::vec2 local;
    // Local +x now points up the screen; the box's centre is the screen's centre (270, 480).
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(box, {270, 480 + 25}, local));
    // 25 pixels up the screen are 50 canvas units at scale 0.5, and the turn maps them to +x.
    ExpectNear(local, {50, 0}, "rotated");
    // Turned about the vertical axis, the box is seen edge-on, so a screen point has no single
    // matching point in its plane.
    box.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // A marker value, to show that the failed call leaves the output untouched.
    local = {7, 7};
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(box, {270, 480}, local));
    EXPECT_EQ(local, glm::vec2(7, 7));
}

TEST(RectLayout, ClonesKeepTheirLayout) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    RectTransform& panel = w.MakeBox("Panel", canvas, {30, 40}, {300, 200});
    RectTransform& inner = w.MakeBox("Inner", panel, {-5, 6}, {20, 20});
    // Moves the anchors off the centre, so that a clone which fell back to the defaults would be
    // noticed.
    inner.SetAnchors({1, 0}, {1, 0});

    GameObject* clone = w.engine.Instantiate(panel.gameObject(), &canvas);
    RectTransform& c = w.Rect(*clone);
    ExpectNear(c.anchoredPosition(), {30, 40}, "clone");
    EXPECT_EQ(c.sizeDelta(), glm::vec2(300, 200));
    // The cast gives null both when the child is missing and when it was cloned with a plain
    // transform, so the next check catches either.
    RectTransform* ci = dynamic_cast<RectTransform*>(c.Find("Inner"));
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->anchorMin(), glm::vec2(1, 0));
    // Both panels hang under the same canvas with the same layout, so the inner boxes must
    // coincide.
    ExpectNear(glm::vec2(ci->GetWorldCorners()[0]), glm::vec2(inner.GetWorldCorners()[0]), "inner corner");

    // A template outside any canvas, placed under one: its anchored position is kept, not its world position.
    GameObject* tmpl =
        w.engine.templateScene().CreateDormant("Coin", std::make_unique<RectTransform>(), nullptr);
    w.Rect(*tmpl).SetAnchoredPosition({-100, 50});
    RectTransform& placed = w.Rect(*w.engine.Instantiate(*tmpl, &panel));
    w.Frame();
    ExpectNear(placed.anchoredPosition(), {-100, 50}, "template clone");
    // The offsets add up from the canvas centre: (540 + 30 - 100, 960 + 40 + 50) is (470, 1050),
    // or (235, 525) in pixels.
    ExpectNear(ScreenCenter(placed), (glm::vec2(540 + 30 - 100, 960 + 40 + 50)) * 0.5f,
               "template clone on screen");
}

TEST(RectLayout, MovesThroughThePlainTransformAreKept) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    RectTransform& box = w.MakeBox("Box", canvas, {0, 0}, {100, 100});
    // A world move of 20 pixels is 40 canvas units at scale 0.5.
    box.SetPosition(box.position() + glm::vec3(20, 0, 0));
    ExpectNear(box.anchoredPosition(), {40, 0}, "at once");
    w.Frame();
    // The layout pass must take the moved position as the new anchored position and not put the
    // box back to (0, 0).
    ExpectNear(box.anchoredPosition(), {40, 0}, "after layout");
    ExpectNear(ScreenCenter(box), {290, 480}, "on screen");
}

TEST(RectLayout, RegisteredWithItsDesignerFields) {
    // Not used by name below: building the world is what registers the types in the global
    // registry.
    UiWorld w;
    const ComponentType* type = TypeRegistry::Global().Find("RectTransform");
    ASSERT_NE(type, nullptr);
    for (const char* f : {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"})
        EXPECT_NE(type->FindField(f), nullptr) << f;
    for (const char* t : {"Canvas", "CanvasGroup", "Graphic", "Image", "Label", "Button", "Slider"})
        EXPECT_NE(TypeRegistry::Global().Find(t), nullptr) << t;
    EXPECT_NE(TypeRegistry::Global().Find("Button")->FindField("interactable"), nullptr);
    EXPECT_NE(TypeRegistry::Global().Find("Label")->FindField("color"), nullptr);
}

}  // namespace
}  // namespace fl::test
