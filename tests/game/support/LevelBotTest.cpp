// The autoplay bot on a level scene, headless with real physics, driven frame by frame as the flingdom binary
// drives it. Level 1 is opened on its own, so there is no ad router unless a test makes one: without it a
// Skip the wallet cannot pay for does nothing at all, the case where a bot that waits for the skip only
// spends a timed level's clock; with one, the rewarded ads behind the question and the game-over panel's
// Continue.
#include <gtest/gtest.h>

#include <vector>

#include "autoplay/AutoplayBot.h"
#include "economy/ScoreManager.h"
#include "flow/GameManager.h"
#include "game/economy/PowerUpWorld.h"
#include "game/support/GameWorld.h"
#include "levels/LevelManager.h"

namespace fl::test {
namespace {

constexpr int kLevel1Scene = 2;

// Plays the level open in `world` until the bot has finished `settings.levels` levels or `maxSeconds` of game
// time have passed; every attempt starts with `timeLimit` on the clock and every frame has `coins` in the
// wallet.
std::vector<LevelResult> Play(GameWorld& world, AutoplaySettings settings, float timeLimit, int coins,
                              float maxSeconds) {
    AutoplayBot bot(world.engine, world.input, settings);
    for (int frame = 0; frame < static_cast<int>(maxSeconds / GameWorld::kStep) && bot.BeforeFrame();
         ++frame) {
        // Before play only: a Continue's extra time stays.
        if (GameManager* game = GameManager::Instance.get(); game && game->maxGameTime != timeLimit &&
                                                             LevelManager::Instance &&
                                                             !LevelManager::Instance->playClockRunning)
            game->SetTimeLimit(timeLimit);
        if (ScoreManager* wallet = ScoreManager::Instance.get()) wallet->currentScore = coins;
        world.Frame();
        bot.AfterFrame();
    }
    EXPECT_EQ(bot.errors(), 0);
    return bot.results();
}

std::vector<LevelResult> Play(AutoplaySettings settings, float timeLimit, int coins, float maxSeconds) {
    GameWorld world;
    EXPECT_TRUE(world.LoadScene(kLevel1Scene));
    return Play(world, settings, timeLimit, coins, maxSeconds);
}

// Level 1 with the stand-in router whose rewarded ads grant.
struct LevelWithAds {
    powerups::PowerUpLevel level;
    LevelWithAds() {
        EXPECT_TRUE(level.world.LoadScene(kLevel1Scene));
        level.MakeRouter(true);
    }
};

constexpr const char* kContinued = "Continue granted: playing on after the loss.";

TEST(LevelBot, ASkipNobodyPaysForIsGivenUpAtOnceAndPlayGoesOn) {
    AutoplaySettings settings;
    settings.levels = 3;
    settings.skipAfterLosses = 1;
    std::vector<LevelResult> results = Play(settings, 20.0f, 0, 180.0f);
    ASSERT_EQ(results.size(), 3u);
    // After the first loss every attempt presses Skip; nothing answers, and the bot throws through the
    // attempt as through the first one.
    for (const LevelResult& r : results) {
        EXPECT_EQ(r.outcome, LevelOutcome::LostOnTime);
        EXPECT_GE(r.throws, 3) << r.title;
    }
}

TEST(LevelBot, ASkipTheWalletPaysForLeavesTheLevel) {
    AutoplaySettings settings;
    settings.levels = 2;
    settings.skipAfterLosses = 1;
    std::vector<LevelResult> results = Play(settings, 12.0f, 50, 60.0f);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].outcome, LevelOutcome::LostOnTime);
    EXPECT_EQ(results[1].outcome, LevelOutcome::Skipped);
    EXPECT_EQ(results[1].scene, kLevel1Scene);
}

TEST(LevelBot, APersonThinksAndDragsBeforeEachThrowAndTheFastPaceDoesNot) {
    AutoplaySettings settings;
    settings.levels = 1;
    settings.seed = 4;
    settings.pace = AutoplayPace::Fast;
    std::vector<LevelResult> fast = Play(settings, 60.0f, 0, 90.0f);
    settings.pace = AutoplayPace::Person;
    std::vector<LevelResult> person = Play(settings, 60.0f, 0, 90.0f);
    ASSERT_EQ(fast.size(), 1u);
    ASSERT_EQ(person.size(), 1u);
    // The shortest think and drag: 1.75 s. The fast pace waits only for the board to rest.
    double personGap = person[0].seconds / person[0].throws;
    double fastGap = fast[0].seconds / fast[0].throws;
    EXPECT_GE(personGap, 1.75);
    EXPECT_LT(fastGap, 0.75 * personGap);
    // The same seed, the same pauses.
    EXPECT_EQ(Play(settings, 60.0f, 0, 90.0f)[0].throws, person[0].throws);
}

TEST(LevelBot, ALossIsRetriedUnlessTheBotIsToldToContinue) {
    AutoplaySettings settings;
    settings.levels = 1;
    settings.skipAfterLosses = 0;
    {
        LevelWithAds ads;
        std::vector<LevelResult> results = Play(ads.level.world, settings, 5.0f, 0, 60.0f);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].outcome, LevelOutcome::LostOnTime);
        EXPECT_EQ(results[0].continues, 0);
        EXPECT_FALSE(ads.level.world.Logged(kContinued));
    }
    // Told to, it takes the Continue, watches the ad, taps the prompt and plays the extra minute out; the
    // second loss of the attempt offers no Continue, so the attempt ends there.
    settings.takeContinue = true;
    LevelWithAds ads;
    std::vector<LevelResult> results = Play(ads.level.world, settings, 5.0f, 0, 150.0f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, LevelOutcome::LostOnTime);
    EXPECT_EQ(results[0].continues, 1);
    EXPECT_GT(results[0].seconds, 60.0);
    EXPECT_EQ(ads.level.world.LogCount(kContinued), 1u);
    EXPECT_NE(FormatLevelLine(results[0]).find(", continued after a loss"), std::string::npos);
}

TEST(LevelBot, ASkipPaidByAnAdIsAskedAboutAndWatched) {
    AutoplaySettings settings;
    settings.levels = 2;
    settings.skipAfterLosses = 1;
    LevelWithAds ads;
    std::vector<LevelResult> results = Play(ads.level.world, settings, 30.0f, 0, 120.0f);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].outcome, LevelOutcome::LostOnTime);
    EXPECT_EQ(results[1].outcome, LevelOutcome::Skipped);
    EXPECT_TRUE(ads.level.world.Logged("Not enough coins for Skip. Showing Ad..."));
    EXPECT_EQ(ads.level.world.LogCount("Level skipped using Coins or Ad!"), 1u);
    EXPECT_EQ(ads.level.world.sceneIndex(), kLevel1Scene + 1);
}

}  // namespace
}  // namespace fl::test
