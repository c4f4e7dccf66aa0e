/*
 * Runs tweens on UI objects by stepping the world frame by frame, and checks their values halfway,
 * at the end and after their target is destroyed.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTweens.h"

namespace fl::test {
namespace {

TEST(UiTweens, MoveFadeAndFillInGameTime) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    RectTransform& box = w.MakeBox("Coin", canvas, {0, 0});
    Image* image = box.gameObject().AddComponent<Image>();
    image->SetFillAmount(0.0f);
    CanvasGroup* group = box.gameObject().AddComponent<CanvasGroup>();

    AnchorMoveTo(box, {100, 50}, 0.5f);
    // Only y is animated: the end check expects x still at 10.
    AnchorMoveYTo(w.MakeBox("Other", canvas, {10, 0}), 30.0f, 0.5f);
    FadeTo(*image, 0.0f, 0.5f);
    FadeTo(*group, 0.5f, 0.5f);
    // Linear, so that half the time gives exactly half the fill; the other tweens are checked only
    // at their end.
    FillAmountTo(*image, 1.0f, 0.5f).SetEase(Ease::Linear);
    for (int i = 0; i < 15; ++i)
        w.Frame();  // a quarter second
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);
    for (int i = 0; i < 15; ++i)
        w.Frame();
    // Compared exactly: a finished tween has to land on its end value, not near it.
    EXPECT_EQ(box.anchoredPosition(), glm::vec2(100, 50));
    EXPECT_EQ(w.Rect(*w.engine.Find("Canvas/Other")).anchoredPosition(), glm::vec2(10, 30));
    EXPECT_EQ(image->alpha(), 0.0f);
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST(UiTweens, ATweenOfADestroyedLabelStops) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    Label* label = w.MakeBox("Message", canvas).gameObject().AddComponent<Label>();
    Tween fade = FadeTo(*label, 0.0f, 1.0f);
    w.Frame();
    w.engine.Destroy(&label->gameObject());
    // With these, 11 frames have passed, about 0.18 of the fade's one second, so it can only be
    // inactive because its label is gone.
    for (int i = 0; i < 10; ++i)
        w.Frame();
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
}  // namespace fl::test
