/*
 * Checks which UI element receives a pointer press, release or click, and what blocks it or lets
 * it through. Cases place buttons on a canvas, drive the pointer at screen positions and compare
 * click counters. Nearly all start from two buttons at the same spot, so a click that passes
 * through the upper one shows up as a count on the lower.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/UiLookup.h"

namespace fl::test {
namespace {

// Two buttons of one size on top of each other: `top` is the later sibling, so it is drawn over `bottom`.
struct Stack : UiWorld {
    // Members are initialised in the order written, and that order matters: the canvas comes
    // before the buttons placed on it, the counters before the buttons that count into them, and
    // the centre last, as it is read from a finished button.
    RectTransform& canvas = MakeCanvas();
    int bottomClicks = 0, topClicks = 0;
    Button& bottom = MakeButton("Bottom", canvas, bottomClicks);
    Button& top = MakeButton("Top", canvas, topClicks);
    glm::vec2 centre = ScreenCenter(Rect(top.gameObject()));
};

TEST(PointerDispatch, TopmostTargetTakesTheClick) {
    Stack s;
    s.Click(s.centre);
    EXPECT_EQ(s.topClicks, 1);
    EXPECT_EQ(s.bottomClicks, 0);

    // Later sibling over earlier one, whichever was made first.
    s.Rect(s.bottom.gameObject()).SetAsLastSibling();
    s.Click(s.centre);
    EXPECT_EQ(s.bottomClicks, 1);

    // A canvas sorted higher is drawn over, though it was made earlier; one sorted lower is drawn under.
    RectTransform& over = s.MakeCanvas("Over", 5);
    RectTransform& under = s.MakeCanvas("Under", -5);
    int overClicks = 0, underClicks = 0;
    s.MakeButton("B", under, underClicks);
    s.MakeButton("B", over, overClicks);
    s.Click(s.centre);
    EXPECT_EQ(overClicks, 1);
    // The two are the earlier clicks, one on each button of the stack, so the last click reached
    // neither them nor the lower canvas.
    EXPECT_EQ(underClicks + s.bottomClicks + s.topClicks, 2);
}

TEST(PointerDispatch, WhatDoesNotTakeThePointerPassesItOn) {
    struct Case {
        const char* what;
        std::function<void(Stack&)> change;
        // Expected counts after one click at the shared centre. Both being 0 means the click was
        // swallowed, or that nothing could take it.
        int topClicks, bottomClicks;
    };
    const std::vector<Case> cases = {
        {"as built", [](Stack&) {}, 1, 0},
        {"top inactive", [](Stack& s) { s.top.gameObject().SetActive(false); }, 0, 1},
        {"top graphic disabled", [](Stack& s) { s.top.GetComponent<Image>()->SetEnabled(false); }, 0, 1},
        {"top not a raycast target", [](Stack& s) { s.top.GetComponent<Image>()->SetRaycastTarget(false); },
         0, 1},
        {"top's group lets raycasts through",
         [](Stack& s) { s.top.gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, 0, 1},
        {"a disabled group counts for nothing",
         [](Stack& s) {
             auto* g = s.top.gameObject().AddComponent<CanvasGroup>();
             g->SetBlocksRaycasts(false);
             // With the group disabled its raycast setting no longer applies, so the top button
             // takes the click as if built without one.
             g->SetEnabled(false);
         },
         1, 0},
        // These still take the pointer, and so keep it from the button below.
        {"top not interactable", [](Stack& s) { s.top.SetInteractable(false); }, 0, 0},
        {"top's group not interactable",
         [](Stack& s) { s.top.gameObject().AddComponent<CanvasGroup>()->SetInteractable(false); }, 0, 0},
        {"top button disabled", [](Stack& s) { s.top.SetEnabled(false); }, 0, 0},
        {"a group on the canvas lets everything through",
         [](Stack& s) { s.canvas.gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case changes its own new stack, so no setting or count carries over to the next.
        Stack s;
        c.change(s);
        s.Click(s.centre);
        EXPECT_EQ(s.topClicks, c.topClicks) << c.what;
        EXPECT_EQ(s.bottomClicks, c.bottomClicks) << c.what;
    }
}

TEST(PointerDispatch, GroupsCombineDownTheTree) {
    Stack s;
    auto* outer = s.canvas.gameObject().AddComponent<CanvasGroup>();
    outer->SetInteractable(false);
    outer->SetAlpha(0.5f);
    auto* inner = s.top.gameObject().AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    s.Click(s.centre);
    EXPECT_EQ(s.topClicks, 0);
    // Alphas multiply down the tree: 0.5 on the canvas times 0.5 on the button gives 0.25.
    EXPECT_FLOAT_EQ(s.top.GetComponent<Image>()->visibleAlpha(), 0.25f);
    // This cuts the inner group off from the canvas group on both counts: the button can be
    // clicked again and only its own alpha of 0.5 is left.
    inner->SetIgnoreParentGroups(true);
    s.Click(s.centre);
    EXPECT_EQ(s.topClicks, 1);
    EXPECT_FLOAT_EQ(s.top.GetComponent<Image>()->visibleAlpha(), 0.5f);
}

TEST(PointerDispatch, ClickNeedsPressAndReleaseOnTheSameButton) {
    Stack s;
    // This button counts into bottomClicks too, so the sum checked below also catches a stray
    // click on it.
    Button& other = s.MakeButton("Other", s.canvas, s.bottomClicks, {0, 400});
    glm::vec2 otherCentre = ScreenCenter(s.Rect(other.gameObject()));
    glm::vec2 nowhere(5, 5);

    s.Press(s.centre);
    EXPECT_TRUE(s.top.isPressed());
    EXPECT_EQ(s.topClicks, 0) << "a press alone is no click";
    // The release lands on another button: neither the pressed one nor this one may count a click,
    // and the pressed state must clear.
    s.Release(otherCentre);
    EXPECT_FALSE(s.top.isPressed());
    // The reverse case: a release over a button that was not the one pressed.
    s.Press(nowhere);
    s.Release(s.centre);
    EXPECT_EQ(s.topClicks + s.bottomClicks, 0);

    // Wandering off and back while held still clicks.
    s.Press(s.centre);
    s.MoveTo(otherCentre);
    s.MoveTo(s.centre);
    s.Release(s.centre);
    EXPECT_EQ(s.topClicks, 1);

    // Pressed while interactable, switched off before the release: no click.
    s.Press(s.centre);
    s.top.SetInteractable(false);
    s.Release(s.centre);
    EXPECT_EQ(s.topClicks, 1);

    // A tap whose press and release fall in one frame is a click.
    s.top.SetInteractable(true);
    s.pointer.position = s.centre;
    // Both flags are set for a single frame, so the press has to be handled before the release for
    // the click to count.
    s.pointer.down = s.pointer.up = true;
    s.Frame();
    EXPECT_EQ(s.topClicks, 2);
}

TEST(PointerDispatch, ALabelOnAButtonPassesTheClickUp) {
    Stack s;
    RectTransform& text = s.MakeBox("Text", s.Rect(s.top.gameObject()));
    text.gameObject().AddComponent<Label>()->SetText("Play");
    // The label lies on top and is what the raycast finds, so the click has to climb to the button
    // that is its parent.
    EXPECT_NE(dynamic_cast<Label*>(s.ui.Raycast(s.centre)), nullptr);
    s.Click(s.centre);
    EXPECT_EQ(s.topClicks, 1);
}

TEST(PointerDispatch, HandlersCanBeReplacedAndMayDestroyTheirButton) {
    Stack s;
    int replaced = 0;
    s.top.onClick().AddListener([&] { ++replaced; });
    // This also removes the counter that MakeButton attached, which is why topClicks stays 0 to
    // the end.
    s.top.onClick().RemoveAllListeners();
    EXPECT_EQ(s.top.onClick().listenerCount(), 0u);
    s.top.onClick().AddListener([&] {
        ++replaced;
        s.top.onClick().RemoveAllListeners();  // from inside the call
        s.engine.Destroy(&s.top.gameObject());
    });
    // Adds 10 where the first handler adds 1, so the total tells which ran: 11 means both, once
    // each.
    s.top.onClick().AddListener([&] { replaced += 10; });
    // The first handler clears the list and destroys the button mid-call, yet the second must
    // still run, as it was there when the click began.
    s.Click(s.centre);
    EXPECT_EQ(replaced, 11) << "handlers present when the click began all run once";
    EXPECT_EQ(s.topClicks, 0);
    s.Click(s.centre);
    EXPECT_EQ(s.bottomClicks, 1) << "the destroyed button is gone";
}

TEST(PointerDispatch, ClickByPathAsAScriptDoes) {
    Stack s;
    Button* button = FindUi<Button>(s.engine, "Canvas/Bottom");
    ASSERT_EQ(button, &s.bottom);
    // Moves the button out from under the top one, which would otherwise take the click. The
    // position is then looked up again by path.
    s.Rect(s.bottom.gameObject()).SetAnchoredPosition({0, -500});
    std::optional<glm::vec2> at = ScreenCenterOf(s.engine, "Canvas/Bottom");
    // Asserted because the next step dereferences the optional.
    ASSERT_TRUE(at.has_value());
    s.Click(*at);
    EXPECT_EQ(s.bottomClicks, 1);
    // A path that leads nowhere gives a null pointer here and an empty optional below, so callers
    // must check before use.
    EXPECT_EQ(FindUi<Button>(s.engine, "Canvas/Missing"), nullptr);
    EXPECT_FALSE(ScreenCenterOf(s.engine, "Canvas/Missing").has_value());
}

TEST(PointerDispatch, PointerOverUi) {
    Stack s;
    s.pointer.position = s.centre;
    // The answer is read after a frame has run with the new pointer position.
    s.Frame();
    EXPECT_TRUE(s.ui.IsPointerOverUi());
    s.pointer.position = {5, 5};  // the canvas itself draws nothing
    s.Frame();
    EXPECT_FALSE(s.ui.IsPointerOverUi());
}

}  // namespace
}  // namespace fl::test
