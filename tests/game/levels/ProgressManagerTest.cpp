#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>

#include "game/StoredKeys.h"
#include "game/economy/EconomyWorld.h"
#include "levels/LevelProgressManager.h"

namespace fl::test::econ {
namespace {

const char* const kLoop = "Max level (11) completed! Looping back to Level 1 (Index 2).";

// Loads scene `at` holding a progress manager and returns it.
LevelProgressManager& ProgressIn(EconomyWorld& w, int at) {
    w.SetContent(at, [](Scene& s) { Node(s, "Progress").AddComponent<LevelProgressManager>(); });
    w.LoadNow(at);
    w.Frame();
    // EXPECT rather than ASSERT, which needs a function returning void.
    EXPECT_TRUE(LevelProgressManager::Instance);
    return *LevelProgressManager::Instance;
}

TEST(LevelProgressManager, SaveLevelIndexLoopsPastTheLastLevelOnly) {
    struct Case {
        int given;
        int stored;
        bool loops;
    };
    for (const Case& c : {Case{12, 2, true}, Case{40, 2, true}, Case{11, 11, false}, Case{1, 1, false}}) {
        SCOPED_TRACE(c.given);
        TempFolder dir;
        EconomyWorld w(dir.path());
        ProgressIn(w, 0).SaveLevelIndex(c.given);
        EXPECT_EQ(w.prefs().GetInt(StoredKeys::LevelIndex, -1), c.stored);
        EXPECT_EQ(w.log.Contains(LogLevel::Info, kLoop), c.loops);
        EXPECT_TRUE(w.log.Contains(LogLevel::Info, "Level progress saved: Next level is now scene index " +
                                                       std::to_string(c.stored)));
    }
}

TEST(LevelProgressManager, NextLevelFollowsTheActiveSceneAndLoopsAfterTheLast) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    LevelProgressManager& progress = ProgressIn(w, 0);
    for (auto [scene, next] : {std::pair{11, 2}, {2, 3}, {10, 11}}) {
        w.LoadNow(scene);
        EXPECT_EQ(progress.CalculateNextLevel(), next) << "in scene " << scene;
    }
    EXPECT_FALSE(w.prefs().HasKey(StoredKeys::LevelIndex));
}

TEST(LevelProgressManager, ReadsTheStoredLevelOrTwo) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    LevelProgressManager& progress = ProgressIn(w, 0);
    EXPECT_EQ(progress.GetNextLevelIndex(), 2);
    w.prefs().SetInt(StoredKeys::LevelIndex, 0);
    EXPECT_EQ(progress.GetNextLevelIndex(), 0);  // not checked here; the menu corrects it
}

TEST(LevelProgressManager, TheFirstSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    TempFolder dir;
    EconomyWorld w(dir.path());
    LevelProgressManager& first = ProgressIn(w, 0);
    Ref<LevelProgressManager> kept(&first);
    w.SetContent(1, [](Scene& s) { Node(s, "Progress").AddComponent<LevelProgressManager>(); });
    w.LoadNow(1);
    w.Frame();
    ASSERT_TRUE(kept);
    EXPECT_EQ(LevelProgressManager::Instance, kept);
    EXPECT_EQ(w.engine.activeScene().Find("Progress"), nullptr);
    w.LoadNow(2);
    ASSERT_TRUE(kept);
    kept->SaveLevelIndex(kept->CalculateNextLevel());
    EXPECT_EQ(w.prefs().GetInt(StoredKeys::LevelIndex), 3);
}

// In a forked child: the progress is saved and the game killed the moment SaveLevelIndex returns.
void SaveThenKill(const std::filesystem::path& saves) {
    EconomyWorld w(saves);
    ProgressIn(w, 0).SaveLevelIndex(9);
    // SIGKILL cannot be caught, so no destructor or exit handler gets to write the settings; only
    // what SaveLevelIndex has already handed to the system remains.
    raise(SIGKILL);
}

TEST(LevelProgressManagerDeathTest, AKillRightAfterSavingKeepsTheLevel) {
    TempFolder dir;
    EXPECT_EXIT(SaveThenKill(dir.path()), ::testing::KilledBySignal(SIGKILL), "");
    // Opened after the child has died, on the same folder, so the 9 can only come from its files.
    EconomyWorld w(dir.path());
    EXPECT_EQ(ProgressIn(w, 0).GetNextLevelIndex(), 9);
}

}  // namespace
}  // namespace fl::test::econ
