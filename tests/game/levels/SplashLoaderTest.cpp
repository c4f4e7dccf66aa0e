/*
 * Steps a small splash scene frame by frame and watches the bar, the overlay, the log and the
 * active scene. With splashScreen set, the loader fills the bar for 0.8 s and opens scene 1 by
 * itself; without it, the loader waits for LoadScene_Scene. Splash returns before a frame has run,
 * so a test can still change the loader ahead of its first one.
 */
#include <gtest/gtest.h>

#include "game/economy/EconomyWorld.h"
#include "levels/SplashLoader.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace fl::test::econ {
namespace {

// The splash scene: a loading bar, an overlay, and the loader with `splashScreen` as given.
SplashLoader& Splash(EconomyWorld& w, bool splashScreen) {
    w.SetContent(0, [splashScreen](Scene& s) {
        RectTransform& canvas = CanvasNode(s);
        Image* bar = UiNode(s, "Bar", &canvas, {}, {800, 60}).gameObject().AddComponent<Image>();
        bar->SetType(Image::Type::Filled);
        bar->SetFillAmount(0.0f);
        RectTransform& overlay = UiNode(s, "Loading", &canvas, {}, {1080, 1920});
        overlay.gameObject().SetActive(false);
        auto* loader = Node(s, "Splash").AddComponent<SplashLoader>();
        loader->fillImage.Reset(bar);
        loader->SceneLoading.Reset(&overlay.gameObject());
        loader->splashScreen = splashScreen;
    });
    w.LoadNow(0);
    return *w.engine.FindObjectOfType<SplashLoader>();
}

Image& Bar(EconomyWorld& w) {
    return *w.engine.Find("Canvas/Bar")->GetComponent<Image>();
}

TEST(SplashLoader, FillsTheBarInTheLoadTimeThenOpensTheMenu) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Splash(w, true);
    w.Frame();
    // Timing starts after the first frame, and the tolerance is there because a scene can change
    // only on a frame, not at exactly 0.8 s.
    float first = Time::time();
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "SPL"));
    ASSERT_TRUE(w.RunUntil([&] { return w.activeScene() == 1; }, 2.0f));
    EXPECT_NEAR(Time::time() - first, 0.8f, 1.5f * kStep);
    std::vector<std::string> texts = w.log.Texts();
    auto spl = std::find(texts.begin(), texts.end(), "SPL");
    auto spl1 = std::find(texts.begin(), texts.end(), "SPL1");
    ASSERT_NE(spl1, texts.end());
    // Positions in the log give the order. Had "SPL" been missing, its iterator would be the end
    // and this would fail too.
    EXPECT_LT(spl, spl1);
}

TEST(SplashLoader, TheBarFillsSteadilyUntilTheMenuReplacesIt) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Splash(w, true);
    // Below any fill, so a first reading of 0 still counts as a rise.
    float last = -1.0f;
    // The bar goes with its scene, so it is read only while scene 0 is active; the time limit ends
    // the loop if the menu never opens.
    for (w.Frame(); w.activeScene() == 0 && Time::time() < 2.0f; w.Frame()) {
        float fill = Bar(w).fillAmount();
        EXPECT_GT(fill, last);
        last = fill;
    }
    // The frame that fills it completely is the one that loads the menu.
    EXPECT_GT(last, 0.99f);
    EXPECT_EQ(w.activeScene(), 1);
}

TEST(SplashLoader, WithoutSplashScreenNothingHappensByItself) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Splash(w, false);
    w.Frames(120);
    EXPECT_EQ(w.activeScene(), 0);
    EXPECT_EQ(Bar(w).fillAmount(), 0.0f);
    EXPECT_FALSE(w.log.Contains("SPL"));
}

TEST(SplashLoader, LoadSceneShowsTheOverlayAndLoadsTheGivenScene) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    SplashLoader& loader = Splash(w, false);
    w.Frame();
    loader.LoadScene_Scene(5);
    // Checked with no frame in between, so the call itself must show the overlay, before the new
    // scene replaces it.
    EXPECT_TRUE(w.engine.Find("Canvas/Loading")->activeSelf());
    ASSERT_TRUE(w.RunUntil([&] { return w.activeScene() == 5; }, 2.0f));
    EXPECT_FALSE(w.log.Contains("SPL1"));
}

TEST(SplashLoader, WithoutABarTheMenuStillFollowsAfterTheLoadTime) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    SplashLoader& loader = Splash(w, true);
    // Cleared before the first frame, so the loader never has a bar; the same 0.8 s shows that the
    // wait does not depend on one.
    loader.fillImage.Reset();
    w.Frame();
    float first = Time::time();
    ASSERT_TRUE(w.RunUntil([&] { return w.activeScene() == 1; }, 2.0f));
    EXPECT_NEAR(Time::time() - first, 0.8f, 1.5f * kStep);
}

}  // namespace
}  // namespace fl::test::econ
