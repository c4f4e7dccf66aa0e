#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/MultipleAdsManager.h"
#include "economy/CoinWinEffect.h"
#include "economy/ScoreManager.h"
#include "flow/GameManager.h"
#include "game/StoredKeys.h"
#include "game/economy/EconomyWorld.h"
#include "levels/LevelProgressManager.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace fl::test::econ {
namespace {

// What a level's win set-up holds; each part can be left out.
struct WinSetUp {
    int coins = 10;
    bool container = true;
    bool target = true;
    bool canvas = true;
    bool confetti = true;
    bool panel = true;
    bool wallet = true;
    // Turned on only by the test that looks for the timer's log line.
    bool gameManager = false;
};

// Measured in the canvas. The coins are children of a container at (0, -200), so in their own
// coordinates this spot reads as (300, 1000).
const glm::vec2 kCounterAt{300.0f, 800.0f};

// Only registers the builder; the objects appear when the scene is loaded. The settings are
// captured by value because the builder runs after this call has returned, while the world is
// captured by reference and has to outlive the load.
void WinScene(EconomyWorld& w, int sceneIndex, const WinSetUp& set) {
    w.SetContent(sceneIndex, [&w, set](Scene& s) {
        // Without a canvas the root keeps its name, so paths such as "Canvas/Coins" still resolve,
        // but it carries no Canvas component for the effect to find.
        RectTransform& canvas = set.canvas ? CanvasNode(s) : UiNode(s, "Canvas", nullptr);
        Label* label = UiNode(s, "CoinText", &canvas).gameObject().AddComponent<Label>();
        RectTransform& container = UiNode(s, "Coins", &canvas, {0, -200}, {600, 400});
        // Starts hidden: the effect has to show the container when triggered and hide it again
        // after the last landing.
        container.gameObject().SetActive(false);
        for (int i = 0; i < set.coins; ++i) {
            // Laid out by the designer in rows; the effect scatters them anyway.
            RectTransform& coin =
                UiNode(s, "Coin" + std::to_string(i), &container,
                       {static_cast<float>(i % 4) * 50.0f, static_cast<float>(i / 4) * 50.0f}, {40, 40});
            coin.gameObject().AddComponent<Image>();
        }
        RectTransform& counter = UiNode(s, "Counter", &canvas, kCounterAt, {200, 80});
        RectTransform& blur = UiNode(s, "Blur", &canvas, {}, {1080, 1920});
        blur.gameObject().SetActive(false);
        RectTransform& panel = UiNode(s, "WinPanel", &canvas, {}, {800, 800});
        panel.gameObject().AddComponent<Image>();
        panel.gameObject().SetActive(false);
        RectTransform& next = UiNode(s, "Next", &panel, {0, -200}, {300, 120});
        next.gameObject().AddComponent<Image>();
        Button* button = next.gameObject().AddComponent<Button>();

        if (set.wallet) Node(s, "Wallet").AddComponent<ScoreManager>()->scoreText.Reset(label);
        if (set.gameManager) Node(s, "GameManager").AddComponent<GameManager>();
        auto* effect = Node(s, "WinEffect").AddComponent<CoinWinEffect>();
        // The container and the counter are built in either case. Switching a part off leaves only
        // the effect's reference unset, so the tests exercise a missing reference in an otherwise
        // complete scene.
        if (set.container) effect->coinsContainerRect.Reset(&container);
        if (set.target) effect->targetForCoins.Reset(&counter.gameObject());
        effect->blurPanel.Reset(&blur.gameObject());
        if (set.panel) {
            effect->winPanel.Reset(&panel.gameObject());
            effect->nextLevelButton.Reset(button);
        }
        if (set.confetti) {
            // The prefab lives in the engine's template scene, apart from the level, and the
            // effect works on a copy. Its scale of 2 shows that the effect multiplies the prefab's
            // own scale (2 * 0.75 = 1.5); with a scale of 1, multiplying and overwriting would
            // look the same.
            GameObject& confetti = Node(w.engine.templateScene(), "Confetti");
            confetti.transform().SetLocalScale(glm::vec3(2.0f));
            confetti.AddComponent<ParticleEmitter>();
            effect->confettiPrefab.Reset(&confetti);
        }
    });
}

// Holds nothing but the world and looks every object up again on each call, so no pointer goes
// stale between frames. The lookups are dereferenced unchecked: the path must exist, and for
// rect() it must name a node made with UiNode.
struct Win {
    EconomyWorld& w;
    CoinWinEffect& effect() { return *w.engine.FindObjectOfType<CoinWinEffect>(true); }
    RectTransform& rect(const std::string& path) {
        return static_cast<RectTransform&>(w.engine.Find(path)->transform());
    }
    RectTransform& coin(int i) { return rect("Canvas/Coins/Coin" + std::to_string(i)); }
    // Without a wallet this is a constant -1, so RunFlights sees no change, records no landing and
    // reads no stored setting.
    int balance() { return ScoreManager::Instance ? ScoreManager::Instance->currentScore : -1; }
    void Trigger(int reward) { effect().TriggerCoinFlyWhenAllComplete({1, 2, 3}, reward); }
};

// The content must be registered before LoadNow, because loading is what runs the builder; a scene
// index without content loads empty and still reports success.
Win Load(EconomyWorld& w, const WinSetUp& set = {}, int sceneIndex = 2) {
    WinScene(w, sceneIndex, set);
    w.LoadNow(sceneIndex);
    w.Frame();
    return Win{w};
}

// One observed change of the balance. Two coins credited within the same step would merge into a
// single entry, so comparing the number of landings also checks that the coins arrive apart.
struct Landing {
    int credit;  // coins credited by this landing
    float at;    // game time
};

// Runs the effect to the end of the flights, recording every change of the balance.
std::vector<Landing> RunFlights(Win& win) {
    // Call Trigger first, since the loop ends as soon as the effect is no longer running. Counting
    // starts from the present balance, so a second run in the same world records only its own
    // credits.
    std::vector<Landing> landings;
    int last = win.balance();
    win.w.RunUntil(
        [&] {
            // The balance is compared before the running flag is read, so a last coin that lands
            // in the same step in which the run ends is still recorded.
            if (win.balance() != last) {
                landings.push_back({win.balance() - last, Time::time()});
                EXPECT_EQ(win.w.prefs().GetInt(ScoreManager::CoinsKey), win.balance()) << "saved at once";
                last = win.balance();
            }
            return !win.effect().isCoinEffectRunning();
        },
        10.0f);
    return landings;
}

// Drops the times, so that the split can be compared exactly.
std::vector<int> Credits(const std::vector<Landing>& landings) {
    std::vector<int> out;
    for (const Landing& l : landings)
        out.push_back(l.credit);
    return out;
}

TEST(CoinWinEffect, TheRewardIsSplitOverTheLandingCoins) {
    struct Case {
        int reward;
        std::vector<int> credits;
    };
    // 25 over ten coins goes out in shares of 3: eight coins bring 24 and the ninth brings the
    // remaining 1, so the player is never paid more than the reward. With 0 the balance never
    // changes and no landing is recorded.
    const Case cases[] = {
        {10, std::vector<int>(10, 1)},
        {25, {3, 3, 3, 3, 3, 3, 3, 3, 1}},  // the tenth coin lands with nothing left
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        TempFolder dir;
        EconomyWorld w(dir.path());
        Win win = Load(w);
        win.Trigger(c.reward);
        EXPECT_EQ(Credits(RunFlights(win)), c.credits);
        EXPECT_EQ(win.balance(), c.reward);
        // The label must be written for a reward of 0 as well, where it reads "Coin: 0".
        EXPECT_EQ(w.engine.Find("Canvas/CoinText")->GetComponent<Label>()->text(),
                  "Coin: " + std::to_string(c.reward));
    }
}

TEST(CoinWinEffect, CoinsLandOneByOneInTheCounterAfterTheChoreography) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Win win = Load(w, {.gameManager = true});
    // Taken before the trigger, because the expected time of the first landing, 1.79 s in sum,
    // counts from there.
    float start = Time::time();
    win.Trigger(10);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Timer stopped by external request (Win Condition)."));
    EXPECT_TRUE(w.engine.Find("Canvas/Coins")->activeSelf());
    std::vector<Landing> landings = RunFlights(win);
    // Ten coins sharing a reward of 10 bring 1 each, so every flight shows as a landing. This has
    // to stop the test on failure, as the next check reads the first entry.
    ASSERT_EQ(landings.size(), 10u);
    // Appear 0.71 s, pause, gathering 0.3 s, pause, jiggle 0.35 s, then 0.23 s per flight; each wait may end
    // up to a frame late.
    EXPECT_NEAR(landings[0].at - start, 0.71f + 0.1f + 0.3f + 0.1f + 0.35f + 0.23f, 0.1f);
    // Compares neighbours instead of absolute times, so frame delays from earlier flights do not
    // add up over the nine gaps.
    for (size_t i = 1; i < landings.size(); ++i)
        EXPECT_NEAR(landings[i].at - landings[i - 1].at, 0.23f, 0.035f) << "landing " << i;
    // A landed coin is hidden but keeps its last position, which is why the target can be read
    // after the flights.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(win.coin(i).gameObject().activeSelf());
        EXPECT_NEAR(win.coin(i).anchoredPosition().x, kCounterAt.x, 0.01f);
        EXPECT_NEAR(win.coin(i).anchoredPosition().y, kCounterAt.y + 200.0f,
                    0.01f);  // the container's offset
    }
    EXPECT_FALSE(w.engine.Find("Canvas/Coins")->activeSelf());
}

// Formation places of a full layout: rows of 4, 4 and 2, 80 apart, each row centred as if full.
glm::vec2 Place(int row, int j, int rowSize) {
    // A row of four spans x = -120, -40, 40, 120 and a row of two -40, 40; row 2 lies at y = 160.
    return {80.0f * static_cast<float>(j) - 80.0f * static_cast<float>(rowSize - 1) / 2.0f,
            80.0f * static_cast<float>(row)};
}

TEST(CoinWinEffect, SevenCoinsFillTheFirstPlacesOfTheRows) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Win win = Load(w, {.coins = 7});
    std::vector<glm::vec2> expected;
    for (int j = 0; j < 4; ++j)
        expected.push_back(Place(0, j, 4));
    // The three coins of the second row take the places of a full row, -120, -40 and 40. Centring
    // them as a row of three would give -80, 0 and 80, which the check on expected[4] rules out.
    for (int j = 0; j < 3; ++j)
        expected.push_back(Place(1, j, 4));
    EXPECT_EQ(expected[4].x, -120.0f);
    win.Trigger(7);
    // Exact comparison on purpose of the rule: the coins must come to rest on their places, all at
    // the same moment, not just pass close by.
    auto inFormation = [&] {
        for (int i = 0; i < 7; ++i)
            if (win.coin(i).anchoredPosition() != expected[i]) return false;
        return true;
    };
    EXPECT_TRUE(w.RunUntil(inFormation, 2.0f));
    EXPECT_EQ(Credits(RunFlights(win)), std::vector<int>(7, 1));
}

TEST(CoinWinEffect, CoinsBeyondTheTenPlacesStayPutUntilTheyFly) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Win win = Load(w, {.coins = 12});
    // Coin 10 was laid out at (100, 100): 10 % 4 = 2 and 10 / 4 = 2, times 50.
    const glm::vec2 designed10 = win.coin(10).anchoredPosition();
    win.Trigger(12);
    // Coin 9 takes the tenth and last place, (40, 160), so once it is there the gathering is over
    // and coins 10 and 11 would have moved if they were going to.
    auto inFormation = [&] { return win.coin(9).anchoredPosition() == Place(2, 1, 2); };
    ASSERT_TRUE(w.RunUntil(inFormation, 2.0f));
    EXPECT_EQ(win.coin(10).anchoredPosition(), designed10);
    EXPECT_EQ(win.coin(10).localScale(), glm::vec3(1.0f));
    EXPECT_EQ(Credits(RunFlights(win)), std::vector<int>(12, 1));
    EXPECT_FALSE(win.coin(11).gameObject().activeSelf());
}

TEST(CoinWinEffect, AnEmptyContainerCreditsNothingButTheWinStillFollows) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Win win = Load(w, {.coins = 0});
    win.Trigger(30);
    EXPECT_TRUE(RunFlights(win).empty());
    EXPECT_EQ(win.balance(), 0);
    // Confetti is on in this scene, so the limit has to cover its 2.5 s wait before the panel.
    EXPECT_TRUE(w.RunUntil([&] { return win.effect().winPanelShown(); }, 4.0f));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(CoinWinEffect, ASecondTriggerIsIgnoredWhileTheCoinsMoveButNotAfterTheyLanded) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Win win = Load(w);
    win.Trigger(10);
    // Long enough for the first run to be under way, too short for it to have ended; the 50 of the
    // next trigger must not reach the balance.
    w.Frames(60);
    win.Trigger(50);
    RunFlights(win);
    EXPECT_EQ(win.balance(), 10);
    // During the confetti wait a new win runs again with its own reward; the hidden coins fly hidden.
    win.Trigger(5);
    EXPECT_TRUE(win.effect().isCoinEffectRunning());
    // By the choreography's times the tenth coin lands about 3.9 s after the trigger (1.79 + 9 *
    // 0.23), later than the 2.5 s confetti wait left over from the first run, so that wait ends in
    // the middle of this one.
    RunFlights(win);
    EXPECT_EQ(win.balance(), 15);
    EXPECT_FALSE(win.coin(0).gameObject().activeSelf());
    // The first run's confetti wait ended meanwhile without freezing the game under the second run's coins;
    // the panel follows the second run's confetti.
    EXPECT_FALSE(win.effect().winPanelShown());
    EXPECT_TRUE(w.RunUntil([&] { return win.effect().winPanelShown(); }, 3.0f));
}

TEST(CoinWinEffect, MissingPartsEndTheRunWithAnErrorAndBlockLaterTriggers) {
    struct Case {
        WinSetUp set;
        const char* error;
    };
    const Case cases[] = {
        {{.container = false}, "CoinWinEffect missing references!"},
        {{.target = false}, "CoinWinEffect missing references!"},
        {{.canvas = false}, "CoinWinEffect: Canvas not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TempFolder dir;
        EconomyWorld w(dir.path());
        Win win = Load(w, c.set);
        win.Trigger(10);
        EXPECT_TRUE(w.log.Contains(LogLevel::Error, c.error));
        // Far more frames than a complete run needs, so a panel or a credit that came late would
        // show.
        w.Frames(600);
        win.Trigger(10);
        // Logged once for two triggers: the running flag stays set after the error, so the second
        // call turns back before it reports anything.
        EXPECT_EQ(w.log.Count(c.error), 1u);
        EXPECT_EQ(win.balance(), 0);
        EXPECT_TRUE(win.effect().isCoinEffectRunning());
        EXPECT_FALSE(win.effect().winPanelShown());
    }
}

TEST(CoinWinEffect, WithoutAWalletTheCoinsFlyAndVanish) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Win win = Load(w, {.wallet = false});
    win.Trigger(10);
    RunFlights(win);
    EXPECT_FALSE(w.prefs().HasKey(ScoreManager::CoinsKey));
    EXPECT_FALSE(win.coin(9).gameObject().activeSelf());
}

TEST(CoinWinEffect, ConfettiBurstsThenTheGameFreezesBehindThePoppingPanel) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Win win = Load(w, {.coins = 1});
    win.Trigger(1);
    RunFlights(win);
    GameObject* confetti = w.engine.Find("Confetti(Clone)");
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ(confetti->transform().position(), CoinWinEffect::ConfettiSpawnPosition);
    EXPECT_EQ(confetti->transform().localScale(), glm::vec3(2.0f * 0.75f));
    EXPECT_GT(confetti->GetComponent<ParticleEmitter>()->particleCount(), 0);
    // The reference reads as empty once its object is destroyed, which a plain pointer could not
    // tell.
    Ref<GameObject> burst(confetti);

    // The panel waits for the confetti's whole life; the confetti goes with it.
    float landed = Time::time();
    ASSERT_TRUE(w.RunUntil([&] { return win.effect().winPanelShown(); }, 3.0f));
    EXPECT_NEAR(Time::time() - landed, 2.5f, 0.05f);
    w.Frame();
    EXPECT_FALSE(burst);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(w.engine.Find("Canvas/Blur")->activeSelf());
    RectTransform& panel = win.rect("Canvas/WinPanel");
    EXPECT_TRUE(panel.gameObject().activeSelf());
    // Pops in over 0.4 s of real time although the game stands still.
    EXPECT_LT(panel.localScale().x, 0.5f);
    w.Frames(25);
    EXPECT_EQ(panel.localScale(), glm::vec3(1.0f));

    // Next: time runs again and, with no ad router and no progress manager, the scene after this one loads.
    w.Click(win.rect("Canvas/WinPanel/Next"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(w.activeScene(), 3);
    EXPECT_TRUE(w.log.Contains(LogLevel::Info, "[CoinWinEffect] Loading next scene index: 3"));
}

TEST(CoinWinEffect, TheNextSceneWithAndWithoutTheProgressManager) {
    struct Case {
        int scene;
        bool progress;
        int next;
    };
    const Case cases[] = {
        {11, true, 2},   // the last level loops back to level 1
        {2, true, 3},    //
        {11, false, 1},  // without progress: the menu after the last level
        {10, false, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + (c.progress ? " with progress" : " without"));
        TempFolder dir;
        EconomyWorld w(dir.path());
        if (c.progress) {
            // The manager is placed in the splash scene and loaded first, since it has to survive
            // the load of the level to be found there.
            w.SetContent(0, [](Scene& s) { Node(s, "Progress").AddComponent<LevelProgressManager>(); });
            w.LoadNow(0);
        }
        Win win = Load(w, {.coins = 0, .confetti = false}, c.scene);
        win.Trigger(0);
        ASSERT_TRUE(w.RunUntil([&] { return win.effect().winPanelShown(); }, 1.0f));
        Button* next = w.engine.Find("Canvas/WinPanel/Next")->GetComponent<Button>();
        next->onClick().Invoke();
        w.Frame();
        EXPECT_EQ(w.activeScene(), c.next);
        // The fallback of -1 tells "nothing saved" apart from any scene index.
        EXPECT_EQ(w.prefs().GetInt(LevelProgressManager::LevelIndexKey, -1), c.progress ? c.next : -1);
    }
}

// The ad router kept across loads, with the AdMob channel in use when `admob` is set (none otherwise),
// started for an adult player.
MultipleAdsManager& Router(EconomyWorld& w, bool admob) {
    Prefs::SetInt(StoredKeys::UserAge, 30);
    GameObject* root = w.engine.CreateObject("Ads");
    root->SetActive(false);
    auto* router = root->AddComponent<MultipleAdsManager>();
    if (admob) {
        GameObject* channel = w.engine.CreateObject("AdMob", &root->transform());
        channel->SetActive(false);
        auto* ads = channel->AddComponent<AdsManager>();
        ads->interstatialId18Plus = "plus/interstitial";
        router->admobAdActivate = true;
        router->adsManager.Reset(ads);
    }
    root->SetActive(true);
    router->AdsInitialization();
    return *router;
}

// A level won with nothing to fly, so the panel is up at once.
Button& WonLevel(EconomyWorld& w, int scene) {
    // The button belongs to the loaded scene, so the returned reference is good only until the
    // next scene replaces it.
    Win win = Load(w, {.coins = 0, .confetti = false}, scene);
    win.Trigger(0);
    EXPECT_TRUE(w.RunUntil([&] { return win.effect().winPanelShown(); }, 1.0f));
    return *w.engine.Find("Canvas/WinPanel/Next")->GetComponent<Button>();
}

TEST(CoinWinEffect, NextWaitsForTheInterstitialToClose) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    MultipleAdsManager& router = Router(w, true);
    // An interstitial must be ready before the click, or there would be no overlay to hold the
    // next scene back.
    ASSERT_TRUE(w.RunUntil([&] { return router.adsManager->AdmobIsInterstitialAvailble(); }, 10.0f));
    Button& next = WonLevel(w, 4);
    next.onClick().Invoke();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    w.Frame();
    ASSERT_FALSE(AdsService::Of(w.engine).display().overlays().empty());
    EXPECT_EQ(w.activeScene(), 4);
    // Nothing is pressed here: the overlay closes by itself, and only then may the scene change.
    ASSERT_TRUE(w.RunUntil([&] { return w.activeScene() != 4; }, 20.0f));
    EXPECT_EQ(w.activeScene(), 5);
}

TEST(CoinWinEffect, EachClickOfNextAsksTheRouterAgain) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    Router(w, false);  // no channel in use: every request leads on at once
    Button& next = WonLevel(w, 4);
    next.onClick().Invoke();
    next.onClick().Invoke();
    // Both clicks come within one frame, while scene 4 is still active, so both ask for scene 5
    // and the second does not skip a level.
    EXPECT_EQ(w.log.Count("[CoinWinEffect] Loading next scene index: 5"), 2u);
    w.Frame();
    EXPECT_EQ(w.activeScene(), 5);
}

}  // namespace
}  // namespace fl::test::econ
