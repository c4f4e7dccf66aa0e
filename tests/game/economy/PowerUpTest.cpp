// The selling half of the power-ups on the shipped Level 1: free uses, coins, the rewarded-ad path with a
// router that grants or refuses, the price tags, the message label, the skip and the level completion.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy/ScoreManager.h"
#include "flow/GameManager.h"
#include "game/StoredKeys.h"
#include "game/economy/PowerUpWorld.h"
#include "levels/LevelProgressManager.h"
#include "levels/MoveManager.h"
#include "platform/core/Time.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace fl::test::powerups {
namespace {

constexpr const char* kLevelIndexKey = StoredKeys::LevelIndex;

TEST_F(PowerUpTest, FreeUsesCostNothingAndThePriceTagShowsOnceTheyAreSpent) {
    level.Open(20);
    // Level 1 grants one Free Drop, one Smash and two Swaps.
    EXPECT_FALSE(level.TagShown("FreeDrop"));
    EXPECT_FALSE(level.TagShown("Smash"));
    EXPECT_FALSE(level.TagShown("Swap"));
    // Skip has no free uses, so its price is up from the start.
    EXPECT_TRUE(level.TagShown("Skip"));

    level.Press("FreeDrop");
    EXPECT_TRUE(GameManager::HasFreeDrop);
    EXPECT_TRUE(level.TagShown("FreeDrop"));

    // The two pieces trade slots, so a second swap restores the first order. The tag must stay
    // away after the first of the two free swaps and appear after the second.
    Transform* current = level.queue().GetCurrentBallTransform();
    Transform* next = level.queue().GetNextBallTransform();
    level.Press("Swap");
    EXPECT_EQ(level.queue().GetCurrentBallTransform(), next);
    EXPECT_EQ(level.queue().GetNextBallTransform(), current);
    EXPECT_FALSE(level.TagShown("Swap"));
    level.Press("Swap");
    EXPECT_EQ(level.queue().GetCurrentBallTransform(), current);
    EXPECT_TRUE(level.TagShown("Swap"));

    EXPECT_FALSE(level.TagShown("Smash"));
    // One Free Drop and two Swaps were used, and all of the 20 coins are still there.
    EXPECT_EQ(level.coins(), 20);
    EXPECT_EQ(level.Message(), "");
}

TEST(PowerUps, FreeDropForCoinsGivesThreeMovesWhereMovesCountAndAFreeThrow) {
    struct Case {
        int budget;
        int movesAfter;
    };
    // A budget of 2 grows by three moves to 5. A budget of 0 means that the level does not count
    // moves, so it must stay 0 and the moves text stay hidden, though the coins are spent and the
    // free throw is given all the same.
    for (Case c : {Case{2, 5}, Case{0, 0}}) {
        SCOPED_TRACE("move budget " + std::to_string(c.budget));
        PowerUpLevel level;
        level.Open(5);
        ASSERT_TRUE(MoveManager::Instance);
        // Replaces the level's own budget, so it has to follow Open. Clearing the free uses below
        // makes the press cost 5 coins.
        MoveManager::Instance->InitializeMoves(c.budget);
        level.rules().currentFreeDropUses = 0;

        level.Press("FreeDrop");
        EXPECT_EQ(level.coins(), 0);
        EXPECT_EQ(MoveManager::Instance->currentMoves, c.movesAfter);
        EXPECT_EQ(level.world.Shown("Canvas/HUD/TopBar/MovesText"), c.budget > 0);
        EXPECT_TRUE(GameManager::HasFreeDrop);

        // The next counted throw spends the flag, not a move.
        if (c.budget > 0) {
            MoveManager::Instance->DeductMove();
            EXPECT_EQ(MoveManager::Instance->currentMoves, c.movesAfter);
            EXPECT_FALSE(GameManager::HasFreeDrop);
        }
    }
}

TEST_F(PowerUpTest, SwapForCoinsExchangesThePiecesAndChargesNothingWhenASlotIsEmpty) {
    level.Open(5);
    level.rules().currentSwapUses = 0;
    Transform* current = level.queue().GetCurrentBallTransform();
    Transform* next = level.queue().GetNextBallTransform();
    level.Press("Swap");
    EXPECT_EQ(level.coins(), 0);
    EXPECT_EQ(level.queue().GetCurrentBallTransform(), next);
    EXPECT_EQ(level.queue().GetNextBallTransform(), current);

    // The current piece gone (as between a throw and the promotion): no swap, so no price.
    ScoreManager::Instance->AddScore(5);
    Destroy(&level.queue().GetCurrentBallTransform()->gameObject());
    // The destroyed piece leaves its slot only after a frame has run.
    level.world.Frame();
    ASSERT_EQ(level.queue().GetCurrentBallTransform(), nullptr);
    level.Press("Swap");
    EXPECT_EQ(level.coins(), 5);
    // After the first swap the former current piece sits in the next slot, and the refused swap
    // must leave it there.
    EXPECT_EQ(level.queue().GetNextBallTransform(), current);
}

// Each power-up bought with too few coins and no free use, through each kind of router.
struct Offer {
    const char* button;
    const char* log;   // logged when the ad is asked for; "" for none
    const char* name;  // as the question before its ad names it
    // Whether it took effect; `before` is the current piece when the button was pressed.
    std::function<bool(PowerUpLevel&, const Ref<Transform>& before)> happened;
};

// The table behind the offer tests, so each rule is checked for all four buttons. Each check reads
// the game's state instead of a return value, so it can be asked before, during and after the ad.
std::vector<Offer> Offers() {
    return {
        {"Smash", "Not Enough Coins for Smash - Calling Rewarded Ad", "Smash",
         [](PowerUpLevel& l, const Ref<Transform>&) { return l.power().IsSmashActive(); }},
        {"FreeDrop", "", "Free Drop",
         [](PowerUpLevel&, const Ref<Transform>&) { return GameManager::HasFreeDrop; }},
        {"Swap", "", "Swap",
         [](PowerUpLevel& l, const Ref<Transform>& before) {
             // Counts as swapped only when a piece is in hand and differs from the earlier one. An
             // empty slot, or an earlier piece that has since been destroyed, must not pass for a
             // swap.
             Transform* now = l.queue().GetCurrentBallTransform();
             return now && before && now != before.get();
         }},
        {"Skip", "Not enough coins for Skip. Showing Ad...", "Skip",
         [](PowerUpLevel& l, const Ref<Transform>&) { return l.world.sceneIndex() == 3; }},
    };
}

// Leaves the player `coins` and no free use, with a board piece for Smash to aim at; the current piece.
Ref<Transform> Prepare(PowerUpLevel& level, Ads ads, int coins = 4) {
    // Opening comes first because it loads the level whose counts and board are changed here. The
    // default of 4 coins is one short of the price of 5 for Smash, Free Drop and Swap, and well
    // below the 10 for Skip.
    level.Open(coins, ads);
    level.rules().currentFreeDropUses = 0;
    level.rules().currentSmashUses = 0;
    level.rules().currentSwapUses = 0;
    level.Piece("pieces/stone", {0, 0.4f, 1});
    // Returned as a tracking reference, because the piece may be gone by the time the caller
    // compares it.
    return level.queue().GetCurrentBallTransform();
}

// No video can come (no channel in use, or the child rule keeps ads from the player): nothing is asked, the
// no-ad message shows at once.
TEST(PowerUps, WithoutCoinsARouterThatCannotShowAnAdShowsTheMessageAtOnceAndNothingHappens) {
    for (Ads ads : {Ads::Refuses, Ads::Child})
        for (const Offer& offer : Offers()) {
            SCOPED_TRACE(std::string(offer.button) + (ads == Ads::Child ? " (child)" : ""));
            PowerUpLevel level;
            Ref<Transform> before = Prepare(level, ads);
            level.Press(offer.button);
            EXPECT_EQ(level.Question(), "");
            EXPECT_FALSE(GameManager::IsPaused);
            EXPECT_EQ(level.Message(), kNoAd);
            if (*offer.log) {
                EXPECT_TRUE(level.world.Logged(offer.log));
            }
            level.world.FinishSceneLoad();
            EXPECT_FALSE(offer.happened(level, before));
            EXPECT_EQ(level.coins(), 4);
        }
}

TEST(PowerUps, WithoutCoinsARouterThatGrantsGivesThePowerUpWhenTheAdIsOver) {
    for (const Offer& offer : Offers()) {
        SCOPED_TRACE(offer.button);
        PowerUpLevel level;
        Ref<Transform> before = Prepare(level, Ads::Grants);
        level.Press(offer.button);
        level.Watch();
        if (*offer.log) {
            EXPECT_TRUE(level.world.Logged(offer.log));
        }
        // Watching only starts the ad. The power-up must not be there yet, and has to follow
        // within the 10 s allowed below.
        EXPECT_FALSE(offer.happened(level, before)) << "granted before the ad was over";
        EXPECT_TRUE(level.world.RunUntil([&] { return offer.happened(level, before); }, 10.0f));
        EXPECT_EQ(level.Message(), "");
        // Skip has left for scene 3 by now, so the live count is compared only for the power-ups
        // that stay on the level; the stored balance below covers all four.
        if (level.world.sceneIndex() == 2) {
            EXPECT_EQ(level.coins(), 4);
        }
        // A granted ad pays for the power-up: the stored balance is untouched, also after Skip's next level.
        EXPECT_EQ(Prefs::GetInt(ScoreManager::CoinsKey, -1), 4);
    }
}

TEST(PowerUps, AnAdIsAskedForWithTheGamePausedAndNoThanksChangesNothing) {
    for (const Offer& offer : Offers()) {
        SCOPED_TRACE(offer.button);
        PowerUpLevel level;
        Ref<Transform> before = Prepare(level, Ads::Grants);
        level.Press(offer.button);
        EXPECT_EQ(level.Question(), std::string("Watch an ad for ") + offer.name + "?");
        EXPECT_TRUE(GameManager::IsPaused);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        level.world.Back();  // the back key does not get past the question
        EXPECT_FALSE(level.world.Shown("Canvas/PausePanel"));
        level.NoThanks();
        EXPECT_EQ(level.Question(), "");
        EXPECT_FALSE(GameManager::IsPaused);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // Waits on after the refusal, so a grant that arrived late would be caught too.
        EXPECT_FALSE(level.world.RunUntil([&] { return offer.happened(level, before); }, 6.0f));
        EXPECT_FALSE(level.world.Logged("Rewarded ad full screen content opened."));
        EXPECT_EQ(level.coins(), 4);
    }
}

TEST(PowerUps, WithoutCoinsOrARouterNothingHappensAndNothingIsShown) {
    for (const Offer& offer : Offers()) {
        SCOPED_TRACE(offer.button);
        PowerUpLevel level;
        Ref<Transform> before = Prepare(level, Ads::None);
        level.Press(offer.button);
        level.world.Seconds(0.5f);
        EXPECT_FALSE(offer.happened(level, before));
        // With no router to ask, not even the question appears, and no message takes its place.
        EXPECT_EQ(level.Question(), "");
        EXPECT_EQ(level.Message(), "");
        EXPECT_EQ(level.coins(), 4);
    }
}

TEST(PowerUps, WithEnoughCoinsNoQuestionIsAskedAndNoAdShown) {
    for (const Offer& offer : Offers()) {
        SCOPED_TRACE(offer.button);
        PowerUpLevel level;
        // 10 coins are enough for any of the four, so the router that would grant an ad must not
        // be asked.
        Ref<Transform> before = Prepare(level, Ads::Grants, 10);
        bool skip = std::string(offer.button) == "Skip";
        level.Press(offer.button);
        EXPECT_EQ(level.Question(), "");
        EXPECT_FALSE(GameManager::IsPaused);
        EXPECT_TRUE(level.world.RunUntil([&] { return offer.happened(level, before); }, 1.0f));
        EXPECT_FALSE(level.world.Logged("Rewarded ad full screen content opened."));
        // Skip takes all 10 coins; the others cost 5 and leave 5.
        EXPECT_EQ(level.coins(), skip ? 0 : 5);
    }
}

TEST(PowerUps, SkipPaysTenCoinsSavesAndLoadsTheNextLevel) {
    struct Case {
        int scene;
        int coins;
        int next;  // -1: not skipped
    };
    // The last level, scene 11, leads back to the first at scene 2. With 9 coins the price is
    // missed by one, and both the scene and the coins must stay as they were.
    for (Case c : {Case{2, 10, 3}, Case{11, 10, 2}, Case{2, 9, -1}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " with " + std::to_string(c.coins) + " coins");
        PowerUpLevel level;
        level.Open(c.coins, Ads::None, c.scene);
        level.Press("Skip");
        // Also needed for the refused case, where the unchanged scene means something only after a
        // load had time to finish.
        level.world.FinishSceneLoad();
        if (c.next < 0) {
            EXPECT_TRUE(level.world.Logged("Not enough coins for Skip. Showing Ad..."));
            EXPECT_EQ(level.world.sceneIndex(), c.scene);
            EXPECT_EQ(level.coins(), c.coins);
            continue;
        }
        EXPECT_TRUE(level.world.Logged("Level skipped using Coins or Ad!"));
        EXPECT_EQ(level.world.sceneIndex(), c.next);
        EXPECT_EQ(Prefs::GetInt(kLevelIndexKey, -1), c.next);
        EXPECT_EQ(Prefs::GetInt(std::string(ScoreManager::CoinsKey), -1), 0);
    }
}

TEST_F(PowerUpTest, SkipPressedTwiceQuicklyPaysOnce) {
    level.Open(20);
    Button* skip = level.power().skipButton.get();
    ASSERT_TRUE(skip);
    // Both presses arrive without a frame between them, before the scene can change. 20 coins
    // would pay for two skips, so the remaining 10 show that the second press was turned away, not
    // that the money ran out.
    skip->onClick().Invoke();
    skip->onClick().Invoke();
    EXPECT_EQ(level.coins(), 10);
    EXPECT_EQ(level.world.LogCount("Level skipped using Coins or Ad!"), 1u);
    level.world.FinishSceneLoad();
    EXPECT_EQ(level.world.sceneIndex(), 3);
}

TEST(PowerUps, WithoutTheProgressManagerTheNextSceneFollowsAndNothingIsSaved) {
    struct Case {
        int scene;
        int next;
    };
    // Every level leads to the one after it; the last to the menu.
    for (Case c : {Case{2, 3}, Case{10, 11}, Case{11, 1}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        PowerUpLevel level;
        level.Open(10, Ads::None, c.scene);
        ASSERT_TRUE(LevelProgressManager::Instance);
        // The level brings its own manager, so it can be removed only after Open, and a frame must
        // pass before the press for it to be gone.
        Destroy(&LevelProgressManager::Instance->gameObject());
        level.world.Frame();
        level.Press("Skip");
        level.world.FinishSceneLoad();
        EXPECT_EQ(level.world.sceneIndex(), c.next);
        EXPECT_FALSE(Prefs::HasKey(kLevelIndexKey));
    }
}

TEST(PowerUps, LevelCompletionPaysTheRewardThenLoadsTheNextLevel) {
    struct Case {
        Ads ads;
        bool skipping;
    };
    // A router that refuses must not hold up the next level, and a skip flag left set must neither
    // cost the reward nor survive the completion.
    for (Case c : {Case{Ads::Refuses, false}, Case{Ads::None, false}, Case{Ads::None, true}}) {
        SCOPED_TRACE(std::string(c.ads == Ads::None ? "no router" : "a router") +
                     (c.skipping ? ", skipping" : ""));
        PowerUpLevel level;
        level.Open(3, c.ads);
        level.power().isSkippingLevel = c.skipping;
        // Starts from a stopped and paused game, so the checks below prove that completion itself
        // undoes both.
        Time::SetTimeScale(0.0f);
        GameManager::SetPauseState(true);
        level.power().HandleLevelCompletion(25);
        // 3 coins plus the reward of 25.
        EXPECT_EQ(level.coins(), 28);
        EXPECT_FALSE(level.power().isSkippingLevel);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(GameManager::IsPaused);
        level.world.FinishSceneLoad();
        EXPECT_EQ(level.world.sceneIndex(), 3);
        EXPECT_EQ(Prefs::GetInt(kLevelIndexKey, -1), 3);
    }
}

TEST_F(PowerUpTest, TheMessageShowsForHalfASecondThenFadesAndHides) {
    level.Open(0);
    Label* label = level.world.Get<Label>(kMessage);
    ASSERT_TRUE(label);
    EXPECT_FALSE(level.world.Shown(kMessage));

    level.power().ShowInsufficientFundsMessage("first");
    // Just inside the half second of full showing, so the alpha has not begun to fall.
    level.world.Seconds(0.45f);
    EXPECT_EQ(level.Message(), "first");
    EXPECT_FLOAT_EQ(label->alpha(), 1.0f);
    level.world.Seconds(0.55f);  // 1.0 s: half way through the fade
    EXPECT_GT(label->alpha(), 0.0f);
    EXPECT_LT(label->alpha(), 1.0f);

    // A newer message gets its own full showing; the older fade no longer hides it.
    level.power().ShowInsufficientFundsMessage("second");
    level.world.Seconds(0.45f);
    EXPECT_EQ(level.Message(), "second");
    EXPECT_FLOAT_EQ(label->alpha(), 1.0f);
    // 1.95 s after the second message. The first message's fade would have ended about 2 s after
    // its own start, only 1 s after the second one appeared, so a label still showing here proves
    // that it was stopped.
    level.world.Seconds(1.5f);
    EXPECT_EQ(level.Message(), "second");
    level.world.Seconds(0.1f);  // 2.05 s after the second message
    EXPECT_FALSE(level.world.Shown(kMessage));
}

TEST_F(PowerUpTest, TheMessageWaitsWhileTheGameIsPaused) {
    level.Open(0);
    level.power().ShowInsufficientFundsMessage("paused");
    Time::SetTimeScale(0.0f);
    // Longer than a message's whole life of about 2 s, so it would be gone if its clock ran on
    // real time.
    level.world.Seconds(3.0f);
    EXPECT_EQ(level.Message(), "paused");
    Time::SetTimeScale(1.0f);
    // The pause began together with the message, so the full showing and the fade are still to
    // come once time runs again.
    level.world.Seconds(2.05f);
    EXPECT_EQ(level.Message(), "");
}

}  // namespace
}  // namespace fl::test::powerups
