// One link for every press: a shown ad, then the UI, then the world, whatever order the services were added
// in. The world's reader here reads the pointer as the slingshot and the hammer do, and beside it the raw
// pointer as the UI may.
#include <gtest/gtest.h>

#include <ostream>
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

// Frames in which the pointer went down, was held, went up.
struct Seen {
    int down = 0, held = 0, up = 0;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{down " << s.down << ", held " << s.held << ", up " << s.up << "}";
}

class WorldReader : public Component {
  public:
    Seen world, raw;
    int backs = 0;
    void Update() override {
        world.down += Input::GetPointerDown();
        world.held += Input::GetPointer();
        world.up += Input::GetPointerUp();
        raw.down += Input::GetRawPointerDown();
        raw.held += Input::GetRawPointer();
        raw.up += Input::GetRawPointerUp();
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
    void Tap(glm::vec2 at) { Drag(at, at); }
    // Pressed at `from`, moved to `to` while held, released there: three frames.
    void Drag(glm::vec2 from, glm::vec2 to) {
        input.Push({.move = true, .to = from, .press = true});
        engine.Frame(kFrame);
        input.Push({.move = true, .to = to});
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
    EXPECT_EQ(s.world->world.down, 0) << "the world saw a press the button took";
    s.Tap(kBesideButton);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.world->world.down, 1);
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
    EXPECT_EQ(s.world->world, Seen{});
    EXPECT_EQ(s.world->raw, Seen{}) << "an ad's presses never reach the game, not even its raw pointer";
    EXPECT_EQ(s.world->backs, 0);
}

TEST_P(PointerChainTest, APressKeepsItsLinkFromItsDownToItsUp) {
    // A press is three frames: down (held too), held while moved, up.
    const Seen whole{.down = 1, .held = 2, .up = 1};
    struct Case {
        const char* name;
        glm::vec2 from, to;
        Seen world;
        int clicks;
    };
    const Case cases[] = {
        {"on the button and let go there", kOnButton, kOnButton, Seen{}, 1},
        {"on the button, let go over the world", kOnButton, kBesideButton, Seen{}, 0},
        {"on the world, let go over the button", kBesideButton, kOnButton, whole, 0},
        {"on the world and let go there", kBesideButton, kBesideButton, whole, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(GetParam());
        s.Drag(c.from, c.to);
        EXPECT_EQ(s.world->world, c.world);
        EXPECT_EQ(s.world->raw, whole) << "the raw pointer sees every press the game gets";
        EXPECT_EQ(s.clicks, c.clicks);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOrderOfServices, PointerChainTest,
                         ::testing::Values(Order::UiThenAds, Order::AdsThenUi));

}  // namespace
}  // namespace fl::test
