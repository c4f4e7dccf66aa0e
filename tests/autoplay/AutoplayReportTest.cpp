// What the bot counts as an error, and how its lines read.
#include <gtest/gtest.h>

#include "autoplay/AutoplayReport.h"

namespace fl {
namespace {

TEST(AutoplayReport, OnlyTheGamesKnownAdMessagesAreExpectedAtErrorLevel) {
    struct Case {
        const char* text;
        bool expected;
    };
    // "load banner" is expected and "load banner again" is not, so that message has to match as a
    // whole; a matcher that took it as a prefix would fail here.
    const Case cases[] = {
        {"interstatial Show", true},
        {"load banner", true},
        {"Interstitial ad is not ready yet.", true},
        {"Rewarded ad failed to load an ad with error : No fill.", true},
        {"Interstitial ad failed to open full screen content with error : Internal error.", true},
        {"No ball prefabs assigned to BallSpawner!", false},
        {"Routine failed: bad_alloc", false},
        {"load banner again", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpectedErrorLine(c.text), c.expected) << c.text;
}

TEST(AutoplayReport, TotalsCountFinishedLevelsOnlyAndTheLastLineHasItsFixedForm) {
    std::vector<LevelResult> results(4);
    results[0].outcome = LevelOutcome::Won;
    results[1].outcome = LevelOutcome::LostOnMoves;
    results[2].outcome = LevelOutcome::Won;
    results[3].outcome = LevelOutcome::Unfinished;
    EXPECT_EQ(FormatTotals(Totals(results, 1)), "bot: 3 levels, 2 won, 1 lost, 1 errors");
    results[3].outcome = LevelOutcome::Skipped;
    EXPECT_EQ(FormatTotals(Totals(results, 0)), "bot: 4 levels, 2 won, 1 lost, 1 skipped, 0 errors");

    LevelResult r;
    r.scene = 4;
    r.title = "LEVEL 3";
    r.outcome = LevelOutcome::LostOnTime;
    r.throws = 40;
    r.merges = 30;
    r.winPieces = 1;
    r.winPiecesRequired = 2;
    r.seconds = 300;
    r.swaps = 2;
    EXPECT_EQ(
        FormatLevelLine(r),
        "bot: LEVEL 3 (scene 4) lost on time: 40 throws, 30 merges, 1/2 win pieces, 300.0 s, power-ups: 0 "
        "smash, 2 swap, 0 free drop");

    // A level's title is data of any length: the outcome and the figures after it are never cut.
    r.title = std::string(300, 'L');
    r.outcome = LevelOutcome::Won;
    r.swaps = 0;
    EXPECT_EQ(FormatLevelLine(r),
              "bot: " + r.title + " (scene 4) won: 40 throws, 30 merges, 1/2 win pieces, 300.0 s");
}

}  // namespace
}  // namespace fl
