// One owner for every press: a shown ad, then the UI, then the world, whatever order the services were added
// in. The world's reader here reads the pointer as the slingshot and the hammer do.
#include <gtest/gtest.h>

#include <string>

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

class WorldReader : public Component {
  public:
    int presses = 0, backs = 0;
    void Update() override {
        if (Input::GetPointerDown() && !Input::IsPointerTaken()) ++presses;
        backs += Input::GetBackKeyDown();
    }
};

enum class Order { UiThenAds, AdsThenUi };

// A button over the middle of a 540 x 960 screen, the world's reader, and the ad display.
struct Screen {
    Engine engine{EngineSettings{.screenWidth = 540, .screenHeight = 960}};
    ScriptedInput input;
    WorldReader* world = nullptr;
    int clicks = 0, adClicks = 0;

    explicit Screen(Order order) {
        engine.MakeCurrent();
        PointerChain& chain = engine.AddService<PointerChain>(engine);
        if (order == Order::AdsThenUi) engine.AddService<AdOverlayInput>(engine, chain);
        engine.AddService<UiSystem>(engine, &chain);
        if (order == Order::UiThenAds) engine.AddService<AdOverlayInput>(engine, chain);
        engine.SetInputSource(&input);
        GameObject* canvas = CreateUiObject(engine, "Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = CreateUiObject(engine, "Button", &canvas->transform());
        auto& rect = static_cast<RectTransform&>(button->transform());
        rect.SetSizeDelta({300, 300});  // centred, 150 x 150 pixels at this size
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick().AddListener([this] { ++clicks; });
        world = engine.CreateObject("World")->AddComponent<WorldReader>();
        engine.Frame(kFrame);
    }
    void Tap(glm::vec2 at) {
        input.Push({.move = true, .to = at, .press = true});
        engine.Frame(kFrame);
        input.Push({.release = true});
        engine.Frame(kFrame);
    }
    void Back() {
        input.Push({.back = true});
        engine.Frame(kFrame);
    }
    void ShowAd() {
        AdOverlay o;
        o.network = "Test";
        AdsService::Of(engine).display().ShowOverlay(o, {[](float) {}, [this] { ++adClicks; }});
    }
};

const glm::vec2 kOnButton{270, 480};
const glm::vec2 kBesideButton{60, 800};

class PointerChainTest : public ::testing::TestWithParam<Order> {};

TEST_P(PointerChainTest, AControlTakesItsPressAndTheWorldGetsTheRest) {
    Screen s(GetParam());
    s.Tap(kOnButton);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.world->presses, 0) << "the world saw a press the button took";
    s.Tap(kBesideButton);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.world->presses, 1);
    s.Back();
    EXPECT_EQ(s.world->backs, 1) << "without an ad the back key is the game's";
}

TEST_P(PointerChainTest, AShownAdTakesEveryPressAndTheBackKey) {
    Screen s(GetParam());
    s.ShowAd();
    s.Tap(kOnButton);
    s.Tap(kBesideButton);
    s.Back();
    EXPECT_EQ(s.adClicks, 2);
    EXPECT_EQ(s.clicks, 0);
    EXPECT_EQ(s.world->presses, 0);
    EXPECT_EQ(s.world->backs, 0);
}

TEST_P(PointerChainTest, APressKeepsItsOwnerUntilItsRelease) {
    Screen s(GetParam());
    // Pressed beside the button, dragged onto it and let go there: the world's press, no click.
    s.input.Push({.move = true, .to = kBesideButton, .press = true});
    s.engine.Frame(kFrame);
    s.input.Push({.move = true, .to = kOnButton});
    s.engine.Frame(kFrame);
    EXPECT_FALSE(Input::IsPointerTaken());
    s.input.Push({.release = true});
    s.engine.Frame(kFrame);
    EXPECT_EQ(s.clicks, 0);
    EXPECT_EQ(s.world->presses, 1);
    // Pressed on the button and dragged off: the UI's until the release.
    s.input.Push({.move = true, .to = kOnButton, .press = true});
    s.engine.Frame(kFrame);
    s.input.Push({.move = true, .to = kBesideButton});
    s.engine.Frame(kFrame);
    EXPECT_TRUE(Input::IsPointerTaken());
    s.input.Push({.release = true});
    s.engine.Frame(kFrame);
    EXPECT_EQ(s.world->presses, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryOrderOfServices, PointerChainTest,
                         ::testing::Values(Order::UiThenAds, Order::AdsThenUi));

}  // namespace
}  // namespace fl::test
