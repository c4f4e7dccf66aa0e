// The pointer and the back key while the test networks show ads: a shown ad takes them from the game (its UI
// and its own pointer handling alike), its close control and its body answer a press and release on them,
// and a gesture is never split between the ad and the game.
#include <gtest/gtest.h>

#include "platform/ads/AdOverlayInput.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Engine.h"
#include "platform/input/PointerChain.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace fl::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// What the game sees of the pointer, the UI's presses and the world's alike: the raw pointer.
class PointerRecorder : public Component {
  public:
    int downs = 0, held = 0, ups = 0, backs = 0;
    void Update() override {
        downs += Input::GetRawPointerDown();
        held += Input::GetRawPointer();
        ups += Input::GetRawPointerUp();
        backs += Input::GetBackKeyDown();
    }
};

// A screen-filling button under everything, the recorder, and the ad display with the pointer service.
struct AdScreen {
    Engine engine{EngineSettings{.screenWidth = 540, .screenHeight = 960}};
    ScriptedInput input;
    AdsService* ads = nullptr;
    PointerRecorder* game = nullptr;
    int buttonClicks = 0, adClicks = 0, adCloses = 0;

    AdScreen() {
        engine.MakeCurrent();
        PointerChain& chain = engine.AddService<PointerChain>(engine);
        engine.AddService<UiSystem>(engine, &chain);
        engine.AddService<AdOverlayInput>(engine, chain);
        ads = &AdsService::Of(engine);
        engine.SetInputSource(&input);
        GameObject* canvas = CreateUiObject(engine, "Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = CreateUiObject(engine, "Button", &canvas->transform());
        auto& rect = static_cast<RectTransform&>(button->transform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick().AddListener([this] { ++buttonClicks; });
        game = engine.CreateObject("Game")->AddComponent<PointerRecorder>();
        engine.Frame(kFrame);
    }

    AdDisplay& display() { return ads->display(); }
    void ShowAd(float closableAfter) {
        AdOverlay o;
        o.network = "Test";
        o.closableAfter = closableAfter;
        display().ShowOverlay(o, {[this](float) { ++adCloses; }, [this] { ++adClicks; }});
    }
    void Press(glm::vec2 at) { Step({.move = true, .to = at, .press = true}); }
    void Release() { Step({.release = true}); }
    void Tap(glm::vec2 at) {
        Press(at);
        Release();
    }
    void Back() { Step({.back = true}); }
    void Step(const InputFrame& f) {
        input.Push(f);
        engine.Frame(kFrame);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            engine.Frame(kFrame);
    }
    glm::vec2 CloseControl() { return LayoutOverlay({540, 960}).close.center(); }
};

const glm::vec2 kMiddle{270, 480};

TEST(AdOverlayInput, AShownAdTakesThePointerAndAnswersItsBodyAndItsCloseControl) {
    AdScreen s;
    s.ShowAd(3.0f);
    // Before the ad may be closed, its corner is part of the ad: a tap there is a click, not a close.
    s.Tap(s.CloseControl());
    s.Tap(kMiddle);
    EXPECT_EQ(s.adClicks, 2);
    EXPECT_EQ(s.adCloses, 0);
    s.Run(3.0f);
    s.Tap(s.CloseControl());
    EXPECT_EQ(s.adCloses, 1);
    EXPECT_EQ(s.adClicks, 2);
    EXPECT_EQ(s.display().top(), nullptr);
    EXPECT_EQ(s.buttonClicks, 0);
    EXPECT_EQ(s.game->downs + s.game->held + s.game->ups, 0) << "the game saw nothing of the taps on the ad";

    // With the ad gone the pointer is the game's again.
    s.Tap(kMiddle);
    EXPECT_EQ(s.buttonClicks, 1);
    EXPECT_EQ(s.game->downs, 1);
    EXPECT_EQ(s.game->ups, 1);
}

TEST(AdOverlayInput, APressAndReleaseMustBeginAndEndOnOnePartOfOneAd) {
    AdScreen s;
    s.ShowAd(0.0f);
    // Pressed on the body, released on the close control: neither a click nor a close.
    s.Press(kMiddle);
    s.Step({.move = true, .to = s.CloseControl()});
    s.Release();
    // Pressed on the close control, released on the body.
    s.Press(s.CloseControl());
    s.Step({.move = true, .to = kMiddle});
    s.Release();
    EXPECT_EQ(s.adClicks + s.adCloses, 0);

    // Pressed on an ad that closed (auto-closed, here by another route) before the release: the release
    // belongs to no one, and the game that never saw the press does not see it either.
    s.Press(kMiddle);
    ASSERT_TRUE(s.display().CloseTop());
    s.Release();
    EXPECT_EQ(s.buttonClicks, 0);
    EXPECT_EQ(s.game->downs + s.game->ups, 0);
}

TEST(AdOverlayInput, AGestureTheGameHadWhenAnAdAppearedStaysTheGamesUntilItEnds) {
    AdScreen s;
    s.Press(kMiddle);
    s.ShowAd(0.0f);
    s.Step({.move = true, .to = {300, 500}});
    s.Release();
    EXPECT_EQ(s.game->downs, 1);
    EXPECT_EQ(s.game->ups, 1);
    EXPECT_EQ(s.adClicks, 0);
    // The next press is the ad's.
    s.Tap(kMiddle);
    EXPECT_EQ(s.adClicks, 1);
    EXPECT_EQ(s.game->downs, 1);
}

TEST(AdOverlayInput, TheBackKeyClosesAnAdThatMayBeClosedAndNeverReachesTheGame) {
    AdScreen s;
    s.ShowAd(3.0f);
    s.Back();
    EXPECT_EQ(s.adCloses, 0) << "not yet closable";
    s.Run(3.0f);
    s.Back();
    EXPECT_EQ(s.adCloses, 1);
    EXPECT_EQ(s.game->backs, 0);
    s.Back();
    EXPECT_EQ(s.game->backs, 1) << "without an ad the back key is the game's";
}

TEST(AdOverlayInput, APressOnABannerIsTheBannersAndOneBesideItTheGames) {
    AdScreen s;
    AdBanner banner;
    banner.loaded = true;
    s.display().AddBanner(banner);
    // 320 x 50 dp at 1.5 pixels a dp: 480 x 75 pixels, centred at the bottom.
    s.Tap({270, 30});
    EXPECT_EQ(s.buttonClicks, 0);
    EXPECT_EQ(s.game->downs, 0);
    s.Tap({10, 30});
    s.Tap({270, 90});
    EXPECT_EQ(s.buttonClicks, 2);
    EXPECT_EQ(s.game->downs, 2);
}

}  // namespace
}  // namespace fl::test
