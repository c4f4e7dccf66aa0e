// Level rules in a loaded level scene: the objective text, the paused start behind the objective panel, the
// hand-over of the time limit and the move budget, the power-up buttons and their free uses, the win count.
#include <gtest/gtest.h>

#include "economy/CoinWinEffect.h"
#include "flow/GameManager.h"
#include "game/levels/LevelTestWorld.h"
#include "launch/BallSpawner.h"
#include "levels/LevelBallPrefabs.h"
#include "levels/LevelManager.h"
#include "levels/MoveManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace fl::test {
namespace {

// Loads small level scenes from JSON text, drives them with clicks and simulated time, and checks
// what the level rules leave in the UI, the clock and the log. LevelRun covers tests that vary the
// level's settings, while tests that need extra objects or a scene of their own use LevelWorld
// directly. The managers, the pause flag and the time scale are static state, so the loops build a
// fresh world for each case and read Instance after the load. Setting strings start with a comma
// because they are spliced in behind fields the scene text already has.
const std::string kTitle = "<color=#1E90FF>LEVEL 1</color>:\n";
const std::string kHeading = "\n<color=#000000>Power-ups Available (Free Uses):</color>\n";
// The counts are the free uses a level gets when a case overrides nothing: Smash 1, Swap 2, Free
// Drop 1. Changing those defaults in the scene text breaks the cases that end with this block.
const std::string kAllPowerUps = kHeading +
                                 "• <color=red>Smash</color> (1)\n"
                                 "• <color=green>Swap</color> (2)\n"
                                 "• <color=#A020F0>Free Drop</color> (1)\n";

// A level scene started and run for one frame.
class LevelRun : public LevelWorld {
  public:
    // A constructor cannot use ASSERT_TRUE, which returns from its function, so a failed load is
    // recorded and the test body still runs.
    explicit LevelRun(const std::string& level = "", const std::string& moves = "") {
        EXPECT_TRUE(Load("Level", LevelScene(level, moves)));
    }
    // Reads Instance at each call and dereferences it unchecked, so a level must be loaded. Object
    // and ButtonAt likewise need a path that exists.
    LevelManager& level() { return *LevelManager::Instance; }
    std::string Objective() { return Text("Canvas/Objective/Text"); }
    GameObject& Object(std::string_view path) { return *engine.Find(path); }
    Button& ButtonAt(std::string_view path) { return *Get<Button>(path); }
};

TEST(LevelManagerTest, ObjectiveTextFollowsTheLevelSettings) {
    struct Case {
        const char* name;
        std::string fields;
        std::string text;
    };
    // Without a time limit the whole " in 30 seconds or less" part goes, but the full stop stays.
    const std::string noTime = "Objective: Create **2 Castles**.\n";
    // The body text is a template. For more than one piece, "Castle" becomes the count and a
    // plural wherever it occurs, so with 3 the word "Castles" turns into "3 Castless". Seconds
    // print without trailing zeros: 30, but 12.5. The moves block appears when maxMoves is set,
    // ahead of the power-ups. The power-up heading stays while one power-up is enabled, and the
    // purchase sentence replaces the list when no enabled one has a free use.
    const Case cases[] = {
        {"defaults", "",
         kTitle + "Objective: Create **2 Castles** in <color=red>30 seconds</color> or less.\n" +
             kAllPowerUps},
        {"one castle keeps the singular", R"(, "winPiecesRequired": 1, "targetTime": 12.5)",
         kTitle + "Objective: Create **Castle** in <color=red>12.5 seconds</color> or less.\n" +
             kAllPowerUps},
        {"three castles, also inside longer words",
         R"(, "winPiecesRequired": 3, "objectiveBodyText": "Castle or Castles in X seconds or less")",
         kTitle + "3 Castles or 3 Castless in <color=red>30 seconds</color> or less\n" + kAllPowerUps},
        {"untimed", R"(, "isTimedLevel": false)", kTitle + noTime + kAllPowerUps},
        {"timed with no time", R"(, "targetTime": 0)", kTitle + noTime + kAllPowerUps},
        {"moves and a title", R"(, "maxMoves": 7, "levelTitle": "LEVEL 4")",
         "<color=#1E90FF>LEVEL 4</color>:\n"
         "Objective: Create **2 Castles** in <color=red>30 seconds</color> or less.\n"
         "\n<color=#000000>Moves Available:</color> <color=#1E90FF>7 moves</color>\n" +
             kAllPowerUps},
        {"only free drop, with no free use",
         R"(, "enableSmash": false, "enableSwap": false, "maxFreeDropUses": 0, "isTimedLevel": false)",
         kTitle + noTime + kHeading + "Power-ups are available for purchase."},
        {"lines only for enabled power-ups with free uses",
         R"(, "enableSmash": false, "maxSwapUses": 0, "maxFreeDropUses": 3, "isTimedLevel": false)",
         kTitle + noTime + kHeading + "• <color=#A020F0>Free Drop</color> (3)\n"},
        {"no power-ups", R"(, "enableSmash": false, "enableSwap": false, "enableFreeDrop": false)",
         kTitle + "Objective: Create **2 Castles** in <color=red>30 seconds</color> or less.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so each case starts with its own manager and text.
        LevelRun run(c.fields);
        ASSERT_TRUE(LevelManager::Instance);
        EXPECT_EQ(run.Objective(), c.text);
    }
}

// Each text field is within the designer's bound, but the objective built from them is not: each "X
// seconds" becomes a coloured time. The label holds the bound's worth of it.
TEST(LevelManagerTest, AnObjectiveBuiltPastTheTextBoundIsCut) {
    std::string body;
    for (int i = 0; i < 2000; ++i)
        body += "X seconds ";
    LevelRun run(R"(, "objectiveBodyText": ")" + body + R"(")");
    ASSERT_TRUE(LevelManager::Instance);
    EXPECT_GT(run.level().BuildObjectiveText().size(), 60'000u);
    EXPECT_EQ(run.Objective().size(), 20'000u);
}

TEST(LevelManagerTest, OpensPausedBehindTheObjectivePanelAndTheCloseButtonStartsTheClock) {
    LevelRun run(R"(, "targetTime": 20, "maxMoves": 3)");
    ASSERT_TRUE(GameManager::Instance);
    GameManager& game = *GameManager::Instance;
    EXPECT_TRUE(run.Object("Canvas/Objective").activeSelf());
    EXPECT_TRUE(run.Object("Canvas/Blur").activeSelf());
    EXPECT_TRUE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(game.maxGameTime, 20.0f);
    // The timer is already armed while the game is paused, so the checks on elapsedTime below are
    // what show that no time is counted yet.
    EXPECT_TRUE(game.isTimerActive);
    EXPECT_EQ(run.Text("Canvas/Moves"), "Moves: 3");

    run.Seconds(1.0f);  // the clock holds behind the panel
    EXPECT_EQ(game.elapsedTime, 0.0f);

    ASSERT_TRUE(run.Click("Canvas/Objective/Close"));
    EXPECT_FALSE(run.Object("Canvas/Objective").activeSelf());
    EXPECT_FALSE(run.Object("Canvas/Blur").activeSelf());
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(game.isGameStarted);
    run.Seconds(1.0f);
    // Time adds up in whole frames, hence the tolerance; the second spent behind the panel must
    // not be included, or this would read about 2.
    EXPECT_NEAR(game.elapsedTime, 1.0f, 0.05f);
}

TEST(LevelManagerTest, AnUntimedLevelGivesTheGameManagerNoTimeLimit) {
    for (const char* fields : {R"(, "isTimedLevel": false)", R"(, "targetTime": 0)"}) {
        SCOPED_TRACE(fields);
        LevelRun run(fields);
        ASSERT_TRUE(GameManager::Instance);
        // Zero stands for no limit, whichever of the two settings caused it.
        EXPECT_EQ(GameManager::Instance->maxGameTime, 0.0f);
        EXPECT_FALSE(GameManager::Instance->isTimerActive);
    }
}

TEST(LevelManagerTest, PowerUpButtonsAreShownAndInteractableExactlyWhenOffered) {
    // The data hides the buttons; the level shows them all, usable or not.
    const std::string hidden = R"(, "enableSwap": false)";
    // Despite the variable's name, this setting only withdraws the swap: its button must stay
    // visible but refuse presses.
    LevelRun run(hidden);
    for (const char* path : {"Canvas/FreeDrop", "Canvas/Smash", "Canvas/Swap"})
        EXPECT_TRUE(run.Object(path).activeSelf()) << path;
    EXPECT_TRUE(run.ButtonAt("Canvas/FreeDrop").interactable());
    EXPECT_TRUE(run.ButtonAt("Canvas/Smash").interactable());
    EXPECT_FALSE(run.ButtonAt("Canvas/Swap").interactable());
}

TEST(LevelManagerTest, FreeUsesAreSpentOneAPressAndNeverBelowZero) {
    // Swap is switched off yet keeps its 2 uses, so a use spent by mistake would show up as 1.
    LevelRun run(R"(, "maxSmashUses": 1, "maxSwapUses": 2, "maxFreeDropUses": 0, "enableSwap": false)");
    LevelManager& level = run.level();
    EXPECT_EQ(level.currentSmashUses, 1);
    EXPECT_EQ(level.currentSwapUses, 2);
    EXPECT_EQ(level.currentFreeDropUses, 0);

    ASSERT_TRUE(run.Click("Canvas/Objective/Close"));
    ASSERT_TRUE(run.Click("Canvas/Smash"));
    EXPECT_EQ(level.currentSmashUses, 0);
    // The second press finds the count at 0 and must leave it there rather than take it to -1.
    ASSERT_TRUE(run.Click("Canvas/Smash"));
    EXPECT_EQ(level.currentSmashUses, 0);
    level.CheckFreeDropUse();
    EXPECT_EQ(level.currentFreeDropUses, 0);
    level.CheckSwapUse();  // not offered: nothing is spent
    EXPECT_EQ(level.currentSwapUses, 2);
}

TEST(LevelManagerTest, ASecondManagerRemovesItselfWithoutTouchingTheLevelAndTheNextLevelsTakesOver) {
    LevelRun run(R"(, "targetTime": 20)");
    // This reference does not keep the manager alive: it turns false once the object is destroyed,
    // which is checked after the next load.
    Ref<LevelManager> first = LevelManager::Instance;
    ASSERT_TRUE(run.Click("Canvas/Objective/Close"));
    run.Seconds(1.0f);
    auto* copy = run.engine.CreateObject("Another")->AddComponent<LevelManager>();
    // The copy gets the real game manager and panel, so if it ran its setup it would reopen the
    // panel, pause the game and restart the clock. The checks after the frame would catch each of
    // these.
    copy->gameManager = GameManager::Instance;
    copy->objectivePanel = run.Find("Canvas/Objective");
    run.Frame();
    EXPECT_TRUE(LevelManager::Instance == first);
    EXPECT_EQ(run.Find("Another"), nullptr);
    EXPECT_FALSE(run.Shown("Canvas/Objective"));
    EXPECT_FALSE(GameManager::IsPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(GameManager::Instance);
    // One second was played before the copy appeared and a frame since, so a clock that was reset
    // would be far below 1.
    EXPECT_GT(GameManager::Instance->elapsedTime, 1.0f);

    // The next level's manager claims afresh once the old one has gone with its scene, and sets its level up.
    ASSERT_TRUE(run.Load("Next", LevelScene(R"(, "levelTitle": "LEVEL 2")")));
    EXPECT_FALSE(first);
    ASSERT_TRUE(LevelManager::Instance);
    EXPECT_TRUE(run.Shown("Canvas/Objective"));
    EXPECT_TRUE(GameManager::IsPaused);
    EXPECT_NE(run.Objective().find("LEVEL 2"), std::string::npos);
}

TEST(LevelManagerTest, TheWinPieceThatMeetsTheTargetStartsTheCelebrationWhichIgnoresLaterOnes) {
    LevelWorld world;
    ASSERT_TRUE(
        world.Load("Level", LevelScene(R"(, "winPiecesRequired": 2)", "",
                                       R"(, {"name": "Win", "components": [{"type": "CoinWinEffect"}]})")));
    ASSERT_TRUE(LevelManager::Instance);
    LevelManager& level = *LevelManager::Instance;
    ASSERT_TRUE(level.coinWinEffect);
    const CoinWinEffect& win = *level.coinWinEffect;
    // Drops what loading logged, so that the count at the end covers the three calls below.
    world.log.Clear();
    // This bare celebration has no coins: each run it starts reports that once.
    const std::string started = "CoinWinEffect missing references!";

    level.OnWinPieceCreated({1, 2, 3});
    EXPECT_EQ(level.currentWinPieces, 1);
    EXPECT_FALSE(win.isCoinEffectRunning());
    level.OnWinPieceCreated({1, 2, 3});
    EXPECT_TRUE(win.isCoinEffectRunning());
    // The third piece still raises the count to 3, past the target of 2, but must not start a
    // second run; the message count of 1 proves it.
    level.OnWinPieceCreated({4, 5, 6});
    EXPECT_EQ(level.currentWinPieces, 3);
    EXPECT_EQ(world.log.Count(started), 1u);
}

TEST(LevelManagerTest, ClearGamePiecesRemovesEveryPieceButTheException) {
    LevelWorld world;
    std::string pieces;
    for (const char* name : {"A", "B", "C"})
        pieces += std::string(R"(, {"name": ")") + name + R"(", "components": [{"type": "MergeOnContact"}]})";
    ASSERT_TRUE(world.Load("Level", LevelScene("", "", pieces)));
    ASSERT_TRUE(LevelManager::Instance);
    // Taken before the clearing, so the test can tell a piece that is marked for removal from one
    // that is gone.
    Ref<GameObject> a(world.Find("A"));
    LevelManager::Instance->ClearGamePieces(Ref<GameObject>(world.Find("B")));
    EXPECT_TRUE(a);  // removed at the end of the frame
    world.Frame();
    EXPECT_FALSE(a);
    EXPECT_NE(world.Find("B"), nullptr);
    EXPECT_EQ(world.Find("C"), nullptr);
    // The level's own object is no game piece and has to survive the clearing.
    EXPECT_NE(world.Find("Level"), nullptr);
}

TEST(LevelBallPrefabsTest, HandsItsTemplatesToTheQueueOrReportsWhyNot) {
    LevelWorld world;
    // The queue starts with template A, while Prefabs holds B and C. Finding A still in the queue
    // later shows that loading the scene does not hand the templates over; ConfigureBallSpawner
    // has to be called.
    ASSERT_TRUE(world.Load("Level", R"([
        {"name": "Queue", "components": [{"type": "BallSpawner", "ballPrefabs": ["#a"]}]},
        {"name": "Prefabs", "components": [{"type": "LevelBallPrefabs", "levelPrefabs": ["#b", "#c"]}]},
        {"name": "None", "components": [{"type": "LevelBallPrefabs"}]},
        {"name": "A", "id": "a", "active": false}, {"name": "B", "id": "b", "active": false},
        {"name": "C", "id": "c", "active": false}])"));
    auto* queue = world.Get<BallSpawner>("Queue");
    auto* prefabs = world.Get<LevelBallPrefabs>("Prefabs");
    auto* none = world.Get<LevelBallPrefabs>("None");
    ASSERT_TRUE(queue && prefabs && none);
    const std::string refused = "LevelBallPrefabs: BallSpawner not found or Level Prefabs array is empty!";
    world.log.Clear();

    // An empty template list is refused and must leave the queue's own list as it was.
    none->ConfigureBallSpawner(Ref<BallSpawner>(queue));
    ASSERT_EQ(queue->ballPrefabs.size(), 1u);
    EXPECT_TRUE(queue->ballPrefabs[0] == Ref<GameObject>(world.Find("A")));
    prefabs->ConfigureBallSpawner(nullptr);
    // Both refusals, the empty list and the null queue, log the same message, hence 2.
    EXPECT_EQ(world.log.Count(refused), 2u);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, refused));

    prefabs->ConfigureBallSpawner(Ref<BallSpawner>(queue));
    // The new list replaces the old one instead of being added to it: 2 entries, not 3, in the
    // order B, C.
    ASSERT_EQ(queue->ballPrefabs.size(), 2u);
    EXPECT_TRUE(queue->ballPrefabs[0] == Ref<GameObject>(world.Find("B")));
    EXPECT_TRUE(queue->ballPrefabs[1] == Ref<GameObject>(world.Find("C")));
    EXPECT_TRUE(world.log.Contains(
        LogLevel::Info, "LevelBallPrefabs: BallSpawner configured with 2 level-specific prefabs."));
}

}  // namespace
}  // namespace fl::test
