// The HUD's presentation on the real Level 1 and menu, headless with real physics: the danger warning follows
// the game-over countdown, panels pop in on real time over a paused game, the objective panel's tier chain is
// read from the pieces, and the layout stays on screen at phone and desktop window shapes.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "economy/ScoreManager.h"
#include "flow/GameManager.h"
#include "game/support/GameWorld.h"
#include "hud/DangerWarning.h"
#include "hud/TierChain.h"
#include "launch/BallSpawner.h"
#include "merge/MergeOnContact.h"
#include "platform/ads/AdLayout.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {
namespace {

constexpr const char* kGlow = "Canvas/HUD/DangerWarning/Glow";
constexpr const char* kCountdown = "Canvas/HUD/CountdownText";

bool InBackdrop(const Transform& t) {
    for (const Transform* p = t.parent(); p; p = p->parent())
        if (p->gameObject().name() == "Background") return true;
    return false;
}

class HudTest : public GameWorldTest {
  protected:
    void StartLevel1() {
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    }
    // The weak throw of the danger-zone playtest: the piece stops short of the line and starts the countdown.
    void ThrowShort() {
        BallSpawner* spawner = world.FindComponent<BallSpawner>();
        ASSERT_TRUE(spawner && spawner->currentBallInstance);
        ASSERT_TRUE(world.PressWorld(spawner->currentBallInstance->transform().position()));
        ASSERT_TRUE(world.MoveToWorld({0, 4, -8.15f}));
        ASSERT_TRUE(world.MoveToWorld({0, 4, -8.3f}));
        world.Release();
        ASSERT_TRUE(world.RunUntil([&] { return world.Shown(kCountdown); }, 4));
    }
    float GlowAlpha() { return world.Get<Graphic>(kGlow)->alpha(); }
    float CountdownScale() { return world.Find(kCountdown)->transform().localScale().x; }
};

TEST_F(HudTest, DangerGlowPulsesWhileTheCountdownRunsAndGoesWhenItStops) {
    StartLevel1();
    EXPECT_FALSE(world.Shown(kGlow));
    ThrowShort();
    world.Frame();
    ASSERT_TRUE(world.Shown(kGlow));
    // Over one pulse the glow and the label's beat both rise and fall.
    float lowAlpha = 1, highAlpha = 0, highScale = 0;
    for (int i = 0; i < 40; ++i) {
        world.Frame();
        lowAlpha = std::min(lowAlpha, GlowAlpha());
        highAlpha = std::max(highAlpha, GlowAlpha());
        highScale = std::max(highScale, CountdownScale());
    }
    EXPECT_LT(lowAlpha, 0.6f);
    EXPECT_GT(highAlpha, 0.85f);
    EXPECT_GT(highScale, 1.05f);

    // A rescue cancels the countdown through the manager, as a merge does.
    ASSERT_TRUE(GameManager::Instance);
    GameManager::Instance->CancelGameOverCountdown();
    world.Frame();
    EXPECT_FALSE(world.Shown(kGlow));
    EXPECT_FLOAT_EQ(CountdownScale(), 1.0f) << "the label is left at its own size";

    // Left to run out, the warning is gone once the game-over panel is up.
    StartLevel1();
    ThrowShort();
    world.Frame();
    EXPECT_TRUE(world.Shown(kGlow));
    ASSERT_TRUE(world.RunUntil([&] { return world.Shown("Canvas/GameOverPanel"); }, 8));
    world.Frame();
    EXPECT_FALSE(world.Shown(kGlow));
}

TEST_F(HudTest, PanelsPopInOnRealTimeOverThePausedGame) {
    ASSERT_TRUE(world.LoadScene(2));
    GameObject* box = world.Find("Canvas/ObjectivePanel/Box");
    ASSERT_TRUE(box);
    auto* group = box->GetComponent<CanvasGroup>();
    ASSERT_TRUE(group);
    ASSERT_EQ(Time::timeScale(), 0.0f) << "the level waits behind its objective";
    EXPECT_LT(box->transform().localScale().x, 1.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    world.Seconds(0.4f);
    EXPECT_FLOAT_EQ(box->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

    // Each opening pops again; the buttons work at once.
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    ASSERT_TRUE(world.Click("Canvas/HUD/TopBar/PauseButton"));
    GameObject* pause = world.Find("Canvas/PausePanel/Box");
    EXPECT_LT(pause->transform().localScale().x, 1.0f);
    ASSERT_TRUE(world.Click("Canvas/PausePanel/Box/Resume"));
    EXPECT_FALSE(world.Shown("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(pause->transform().localScale().x, 1.0f) << "closed mid-way, it is reset for next time";
}

TEST_F(HudTest, ObjectivePanelShowsTheTiersUpToTheCastle) {
    ASSERT_TRUE(world.LoadScene(2));
    auto* chain = world.Get<TierChain>("Canvas/ObjectivePanel/Box/Tiers");
    ASSERT_TRUE(chain);
    std::vector<std::string> names;
    for (const Tier& t : chain->tiers())
        names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Stone", "Hut", "House", "Tower", "Keep", "Castle"}));
    EXPECT_NE(chain->tiers()[0].color, chain->tiers()[1].color);
    // Every tier is drawn with its name, inside the panel.
    RectTransform* panel = static_cast<RectTransform*>(&world.Find("Canvas/ObjectivePanel/Box")->transform());
    std::array<glm::vec3, 4> box = panel->GetWorldCorners();
    int labels = 0;
    for (Transform* child : chain->transform().children())
        if (auto* label = child->gameObject().GetComponent<Label>(); label && label->text() != "›") {
            ++labels;
            std::array<glm::vec3, 4> c = static_cast<RectTransform*>(child)->GetWorldCorners();
            EXPECT_GE(c[0].x, box[0].x) << label->text();
            EXPECT_LE(c[2].x, box[2].x) << label->text();
        }
    EXPECT_EQ(labels, 6);
}

TEST_F(HudTest, CoinCounterBouncesWhenTheWalletGrowsOnly) {
    StartLevel1();
    ASSERT_TRUE(ScoreManager::Instance);
    Transform& counter = world.Find("Canvas/HUD/TopBar/CoinCounter")->transform();
    auto peak = [&] {
        float high = 0.0f;
        for (int i = 0; i < 30; ++i) {
            world.Frame();
            high = std::max(high, counter.localScale().x);
        }
        return high;
    };
    EXPECT_FLOAT_EQ(peak(), 1.0f) << "nothing was earned";
    ScoreManager::Instance->AddScore(3);
    EXPECT_GT(peak(), 1.05f);
    EXPECT_FLOAT_EQ(counter.localScale().x, 1.0f) << "back to rest after the bounce";
    // Paid behind a paused panel, it bounces on real time; spending does not bounce.
    Time::SetTimeScale(0.0f);
    ScoreManager::Instance->AddScore(1);
    EXPECT_GT(peak(), 1.05f);
    ScoreManager::Instance->currentScore -= 2;
    EXPECT_FLOAT_EQ(peak(), 1.0f);
}

// Each tier shows its piece's picture, made by tools/tier_icons; the pictures in the data folder are there
// for every tier and have a clear background around an opaque piece. Without one the chip falls back to a
// disc in the tier's colour.
TEST_F(HudTest, TierChipsShowThePiecesPictures) {
    ASSERT_TRUE(world.LoadScene(2));
    auto* chain = world.Get<TierChain>("Canvas/ObjectivePanel/Box/Tiers");
    ASSERT_TRUE(chain);
    SpriteCache sprites(std::string(FL_SOURCE_DIR) + "/data/sprites");
    for (const Tier& tier : chain->tiers()) {
        SCOPED_TRACE(tier.name);
        GameObject* chip = world.Find("Canvas/ObjectivePanel/Box/Tiers/" + tier.name);
        ASSERT_TRUE(chip);
        std::vector<Image*> images = chip->GetComponentsInChildren<Image>();
        auto icon = std::find_if(images.begin(), images.end(),
                                 [](Image* i) { return i->gameObject().name() == "Icon"; });
        ASSERT_NE(icon, images.end());
        EXPECT_EQ((*icon)->sprite(), TierIconSprite(tier.name));
        EXPECT_EQ((*icon)->fallbackSprite(), "circle");
        EXPECT_EQ((*icon)->fallbackColor(), tier.color);

        const TextureImage* picture = sprites.Get((*icon)->sprite());
        ASSERT_TRUE(picture) << "run tools/tier_icons";
        auto alpha = [&](int x, int y) {
            return picture->pixels[static_cast<size_t>((y * picture->width + x) * 4 + 3)];
        };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(picture->width - 1, picture->height - 1), 0);
        EXPECT_EQ(alpha(picture->width / 2, picture->height / 2), 255);
    }
    EXPECT_EQ(TierIconSprite("Big Castle"), "tier_big_castle");
}

TEST(TierChainRead, FollowsTheLongestChainAndStopsAtALoop) {
    GameWorld world;
    Engine& e = world.engine;
    auto piece = [&](const char* name) {
        GameObject* go = e.CreateObject(name);
        go->AddComponent<MergeOnContact>();
        return go;
    };
    GameObject *a = piece("A"), *b = piece("B(Clone)"), *c = piece("C");
    a->GetComponent<MergeOnContact>()->nextPrefab.Reset(b);
    b->GetComponent<MergeOnContact>()->nextPrefab.Reset(c);
    std::vector<Tier> chain = ReadTierChain({Ref<GameObject>(b), Ref<GameObject>(a), Ref<GameObject>()});
    ASSERT_EQ(chain.size(), 3u) << "from A, the start of the longest chain";
    EXPECT_EQ(chain[1].name, "B");
    c->GetComponent<MergeOnContact>()->nextPrefab.Reset(a);
    EXPECT_EQ(ReadTierChain({Ref<GameObject>(a)}).size(), 3u) << "a loop ends where it comes round";
    EXPECT_TRUE(ReadTierChain({}).empty());
}

// Every drawn rectangle stays on screen (the backdrop's scenery may run off it), and the HUD's controls never
// overlap, at a phone's shape and at square and landscape desktop windows.
TEST(HudLayout, StaysOnScreenWithoutOverlapsAtEveryWindowShape) {
    for (glm::ivec2 screen :
         {glm::ivec2(1080, 1920), glm::ivec2(540, 960), glm::ivec2(960, 960), glm::ivec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        GameWorld world;
        world.engine.SetScreenSize(screen.x, screen.y);
        auto corners = [&](const char* path) {
            GameObject* go = world.Find(path);
            EXPECT_TRUE(go) << path;
            return go ? static_cast<RectTransform&>(go->transform()).GetWorldCorners()
                      : std::array<glm::vec3, 4>{};
        };
        auto allOnScreen = [&] {
            for (Graphic* g : world.FindComponents<Graphic>()) {
                if (!g->rectTransform() || g->visibleAlpha() <= 0.0f || InBackdrop(g->transform())) continue;
                std::array<glm::vec3, 4> c = g->rectTransform()->GetWorldCorners();
                std::string name = g->gameObject().name();
                EXPECT_GE(c[0].x, -0.5f) << name;
                EXPECT_GE(c[0].y, -0.5f) << name;
                EXPECT_LE(c[2].x, screen.x + 0.5f) << name;
                EXPECT_LE(c[2].y, screen.y + 0.5f) << name;
            }
        };
        auto apart = [&](std::vector<const char*> paths) {
            for (size_t i = 0; i < paths.size(); ++i)
                for (size_t j = i + 1; j < paths.size(); ++j) {
                    auto a = corners(paths[i]), b = corners(paths[j]);
                    bool overlap = a[0].x < b[2].x && b[0].x < a[2].x && a[0].y < b[2].y && b[0].y < a[2].y;
                    EXPECT_FALSE(overlap) << paths[i] << " and " << paths[j];
                }
        };
        ASSERT_TRUE(world.LoadScene(1));
        world.Seconds(0.5f);
        allOnScreen();
        ASSERT_TRUE(world.LoadScene(2));
        world.Seconds(0.5f);
        allOnScreen();
        apart({"Canvas/HUD/TopBar/PauseButton", "Canvas/HUD/TopBar/TimerFrame",
               "Canvas/HUD/TopBar/CoinCounter"});
        apart({"Canvas/HUD/PowerUps/Smash", "Canvas/HUD/PowerUps/FreeDrop", "Canvas/HUD/PowerUps/Swap",
               "Canvas/HUD/PowerUps/Skip"});
        apart({"Canvas/ObjectivePanel/Box/Tiers", "Canvas/ObjectivePanel/Box/CloseButton"});
    }
}

// A standard banner at the bottom keeps at least 8 CSS pixels of clear space from every control of a level,
// at phone sizes from the smallest to the largest (with and without a status bar and home indicator) and in
// the desktop window: a tap meant for a power-up never lands on the ad. Screens are in CSS pixels; the
// layout scales with the screen, not the pixel ratio. With insets, the top bar and the banner keep inside.
TEST(HudLayout, TheBannerKeepsClearOfEveryControl) {
    struct Case {
        glm::ivec2 screen;
        ScreenInsets insets;
    };
    const ScreenInsets notch{47, 34, 0, 0};
    for (const auto& [screen, insets] :
         {Case{{320, 568}, {}}, Case{{360, 640}, {}}, Case{{375, 667}, {}}, Case{{390, 844}, {}},
          Case{{390, 844}, notch}, Case{{412, 915}, {}}, Case{{430, 932}, notch}, Case{{540, 960}, {}}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + " insets " +
                     std::to_string(insets.top) + "/" + std::to_string(insets.bottom));
        GameWorld world;
        world.engine.SetScreenSize(screen.x, screen.y);
        world.engine.SetScreenInsets(insets);
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        world.Seconds(0.5f);
        std::vector<PlacedBanner> banners = LayoutBanners({AdBanner{}}, glm::vec2(screen), insets);
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_GE(banners[0].rect.min.y, insets.bottom) << "the banner under the home indicator";
        const float bannerTop = banners[0].rect.max.y;
        for (const char* top : {"Canvas/HUD/TopBar/PauseButton", "Canvas/HUD/TopBar/TimerFrame"}) {
            GameObject* go = world.Find(top);
            ASSERT_TRUE(go) << top;
            EXPECT_LE(static_cast<RectTransform&>(go->transform()).GetWorldCorners()[2].y,
                      static_cast<float>(screen.y) - insets.top)
                << top << " under the status bar";
        }
        int controls = 0;
        for (Button* button : world.FindComponents<Button>()) {
            if (!button->gameObject().activeInHierarchy()) continue;
            ++controls;
            float bottom = static_cast<RectTransform&>(button->transform()).GetWorldCorners()[0].y;
            EXPECT_GE(bottom - bannerTop, 8.0f) << button->gameObject().name();
        }
        EXPECT_GE(controls, 5) << "the pause button and the power-ups";
    }
}

}  // namespace
}  // namespace fl::test
