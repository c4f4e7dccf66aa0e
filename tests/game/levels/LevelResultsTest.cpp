// A level's results as a player leaves them: each win played through the real level scene (its objective
// panel, clock and move budget), the win reported as the merge sequence reports it, and the stored settings
// read back as the next start of the game would.
#include <gtest/gtest.h>

#include "economy/CoinWinEffect.h"
#include "game/StoredKeys.h"
#include "game/support/GameWorld.h"
#include "hud/WinResultsPanel.h"
#include "levels/LevelManager.h"
#include "levels/LevelResults.h"
#include "levels/MoveManager.h"
#include "platform/store/Prefs.h"

namespace fl::test {
namespace {

constexpr int kLevel1Scene = 2;
constexpr int kLevel2Scene = 3;

// Opens the level, plays `seconds` of game time with `throws` moves spent, then builds the last Castle.
void Win(GameWorld& world, int scene, float seconds, int throws) {
    ASSERT_TRUE(world.LoadScene(scene));
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    for (int i = 0; i < throws; ++i)
        MoveManager::Instance->DeductMove();
    world.Seconds(seconds);
    LevelManager& level = *LevelManager::Instance;
    for (int i = 0; i < level.winPiecesRequired; ++i)
        level.OnWinPieceCreated({0, 1, 0});
}

TEST(LevelResults, AWinIsStoredAsItsCoinsStartToFlyAndAWorseOneLowersNothing) {
    GameWorld world;
    LevelManager* level = nullptr;
    Win(world, kLevel2Scene, 40.0f, 10);
    level = LevelManager::Instance.get();
    ASSERT_TRUE(level);
    // Stored before a single coin has landed.
    ASSERT_TRUE(level->coinWinEffect && level->coinWinEffect->isCoinEffectRunning());
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelBestMoves(2), -1), 35);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelBestTime(2), -1), 40);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelStars(2), -1), level->StarsFor(40, 35));
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelFurthest, -1), 2);
    EXPECT_FALSE(level->winRecord().newBest) << "a first win has no best to beat";
    EXPECT_TRUE(world.Logged(
        "Level 2 won in 40 s with 35 moves left: " + std::to_string(level->StarsFor(40, 35)) + " stars."));
    const int bestStars = Prefs::GetInt(StoredKeys::LevelStars(2), -1);

    // Slower and with fewer moves left: nothing is lowered, and it is no new best.
    Win(world, kLevel2Scene, 90.0f, 40);
    level = LevelManager::Instance.get();
    EXPECT_EQ(level->StarsFor(90, 5), 1);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelStars(2), -1), bestStars);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelBestMoves(2), -1), 35);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelBestTime(2), -1), 40);
    EXPECT_FALSE(level->winRecord().newBest);

    // Level 1 afterwards keeps the furthest at 2; a better Level 2 is a new best.
    Win(world, kLevel1Scene, 20.0f, 0);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelFurthest, -1), 2);
    EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelBestMoves(1))) << "Level 1 has no move budget";
    Win(world, kLevel2Scene, 30.0f, 2);
    EXPECT_TRUE(LevelManager::Instance->winRecord().newBest);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelBestMoves(2), -1), 43);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelBestTime(2), -1), 30);
}

TEST(LevelResults, TheClockCountsPlayedGameTimeOnlyAndStopsAtTheWin) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(kLevel2Scene));
    world.Seconds(5.0f);  // behind the objective panel
    ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    world.Seconds(12.0f);
    world.Back();  // the pause panel
    world.Seconds(8.0f);
    world.Back();
    world.Seconds(3.0f);
    LevelManager& level = *LevelManager::Instance;
    EXPECT_NEAR(level.playClock, 15.0, 0.1);
    level.OnWinPieceCreated({0, 1, 0});
    world.Seconds(5.0f);
    EXPECT_NEAR(level.playClock, 15.0, 0.1);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelBestTime(2), -1), 15);
}

TEST(LevelResults, StarsOnTimeForTimedLevelsAndOnMovesLeftForTheOthers) {
    GameWorld world;
    ASSERT_TRUE(world.LoadScene(kLevel1Scene));
    LevelManager& level = *LevelManager::Instance;
    struct Case {
        bool timed;
        int seconds;
        int movesLeft;
        int stars;
    } cases[] = {// Timed, 3 stars up to 60 s and 2 up to 120 s, whatever the moves left (a timed level may
                 // count moves).
                 {true, 60, 0, 3},
                 {true, 61, 60, 2},
                 {true, 120, 0, 2},
                 {true, 121, 60, 1},
                 // On moves, 3 stars from 20 left and 2 from 10, whatever the time.
                 {false, 500, 20, 3},
                 {false, 1, 19, 2},
                 {false, 1, 10, 2},
                 {false, 1, 9, 1}};
    for (const Case& c : cases) {
        level.isTimedLevel = c.timed;
        level.maxMoves = 70;
        level.threeStarThreshold = c.timed ? 60 : 20;
        level.twoStarThreshold = c.timed ? 120 : 10;
        EXPECT_EQ(level.StarsFor(c.seconds, c.movesLeft), c.stars) << c.seconds << " s, " << c.movesLeft;
    }
}

TEST(LevelResults, ValuesOutOfRangeReadAsAbsent) {
    GameWorld world;
    Prefs::SetInt(StoredKeys::LevelStars(3), 9);
    Prefs::SetInt(StoredKeys::LevelBestTime(3), -4);
    Prefs::SetInt(StoredKeys::LevelFurthest, 77);
    LevelRecord r = LevelResults::Read(3);
    EXPECT_EQ(r.stars, 0);
    EXPECT_FALSE(r.bestSeconds);
    EXPECT_EQ(LevelResults::Furthest(), 0);
    LevelResults::Clear();
    EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelStars(3)));
    EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelFurthest));
}

// Wins Level 2 (untimed, 45 moves) with 10 throws spent after `seconds`, and runs until its panel is up.
void WinToPanel(GameWorld& world, float seconds) {
    Win(world, kLevel2Scene, seconds, 10);
    ASSERT_TRUE(world.RunUntil([&] { return world.Shown("Canvas/WinPanel"); }, 15.0f));
    world.Seconds(0.5f);  // the panel's pop-in
}

TEST(WinPanel, StarsFillOneByOneBesideTheCoinsTheMovesLeftAndTheBest) {
    GameWorld world;
    WinToPanel(world, 30.0f);
    const std::string box = "Canvas/WinPanel/Box/";
    const int stars = LevelManager::Instance->win()->stars;
    EXPECT_EQ(world.Text(box + "Name"), "Count Your Throws");
    EXPECT_EQ(world.Text(box + "Coins/Text"), "+15");
    EXPECT_EQ(world.Text(box + "Result"), "Moves left: 35");
    EXPECT_EQ(world.Text(box + "Best"), "Best: 35");
    EXPECT_FALSE(world.Shown(box + "NewBest"));
    auto* panel = world.Get<WinResultsPanel>("Canvas/WinPanel");
    ASSERT_TRUE(panel);
    // One star after another, each with its chime, while the game stands frozen: the first 0.5 s after the
    // panel, the next 0.35 s later.
    world.Seconds(0.2f);
    EXPECT_EQ(panel->starsShown(), 1);
    world.Seconds(2.0f);
    EXPECT_EQ(panel->starsShown(), stars);

    // Another win with more moves left is a new best.
    Win(world, kLevel2Scene, 30.0f, 5);
    ASSERT_TRUE(world.RunUntil([&] { return world.Shown("Canvas/WinPanel"); }, 15.0f));
    EXPECT_EQ(world.Text(box + "Result"), "Moves left: 40");
    EXPECT_EQ(world.Text(box + "Best"), "Best: 40");
    EXPECT_TRUE(world.Shown(box + "NewBest"));
    EXPECT_EQ(world.Text(box + "NewBest"), "New best!");
}

TEST(WinPanel, ATimedLevelShowsItsTimeAndBest) {
    GameWorld world;
    Win(world, kLevel1Scene, 50.0f, 0);
    ASSERT_TRUE(world.RunUntil([&] { return world.Shown("Canvas/WinPanel"); }, 15.0f));
    EXPECT_EQ(world.Text("Canvas/WinPanel/Box/Result"), "Time: 50 s");
    EXPECT_EQ(world.Text("Canvas/WinPanel/Box/Best"), "Best: 50 s");
    EXPECT_EQ(world.Text("Canvas/WinPanel/Box/Coins/Text"), "+10");
}

TEST(WinPanel, ReplayAndMenuSaveTheNextLevelFirst) {
    GameWorld world;
    WinToPanel(world, 10.0f);
    ASSERT_TRUE(world.Click("Canvas/WinPanel/Box/Replay"));
    world.FinishSceneLoad();
    EXPECT_EQ(world.sceneIndex(), kLevel2Scene) << "the same level again";
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelIndex, -1), kLevel2Scene + 1);

    WinToPanel(world, 10.0f);
    ASSERT_TRUE(world.Click("Canvas/WinPanel/Box/Menu"));
    world.FinishSceneLoad();
    EXPECT_EQ(world.sceneIndex(), 1);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::LevelIndex, -1), kLevel2Scene + 1);
}

}  // namespace
}  // namespace fl::test
