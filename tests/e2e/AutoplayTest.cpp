// The autoplay bot through the real binary: it plays from the splash on and says how each level went, runs
// repeat for one seed, and an error-level line that is not one of the game's expected messages fails the run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/FlingdomRun.h"

namespace {

using fl::e2e::Flingdom;
using fl::e2e::Outcome;

std::vector<std::string> BotLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("bot: ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(Autoplay, PlaysTwoLevelsFromTheSplashThroughTheAgePromptAndSummarises) {
    Outcome run = Flingdom("--headless --autoplay --levels 2 --seed 3", 240);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> lines = BotLines(run.output);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[0].rfind("bot: LEVEL 1 (scene 2) ", 0), 0u) << lines[0];
    for (int i : {0, 1}) {
        bool ended =
            lines[i].find(") won: ") != std::string::npos || lines[i].find(") lost on ") != std::string::npos;
        EXPECT_TRUE(ended) << lines[i];
        EXPECT_NE(lines[i].find(" throws, "), std::string::npos) << lines[i];
    }
    EXPECT_NE(lines[2].find("bot: 2 levels, "), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find(", 0 errors"), std::string::npos) << lines[2];
}

TEST(Autoplay, OneSeedPlaysTheSameLevelTheSameWay) {
    const std::string args = "--headless --autoplay --levels 1 --scene 4 --seed 7 --verbose";
    Outcome first = Flingdom(args, 240);
    Outcome second = Flingdom(args, 240);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_GT(BotLines(first.output).size(), 10u) << first.output;
    EXPECT_EQ(BotLines(first.output), BotLines(second.output));
}

TEST(Autoplay, PlaysTheEndlessBoardUntilItFillsAndReportsTheScore) {
    // Pieces count as stuck wherever they rest, so that the board "fills" within seconds.
    Outcome run = Flingdom(
        "--headless --autoplay --levels 1 --scene 12 --seed 1 --set MergeOnContact.stuckYThreshold=0", 240);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> lines = BotLines(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0].rfind("bot: ENDLESS (scene 12) lost on the countdown: ", 0), 0u) << lines[0];
    // The game's first score is its first best.
    EXPECT_NE(lines[0].find(", new)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(", score "), std::string::npos) << lines[0];
}

TEST(Autoplay, PlaysTheDailyLevelOfTheDay) {
    Outcome run = Flingdom("--headless --autoplay --levels 1 --scene 13 --seed 1 --date 2027-01-03", 240);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> lines = BotLines(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0].rfind("bot: DAILY (scene 13) ", 0), 0u) << lines[0];
}

TEST(Autoplay, AnUnexpectedErrorLineFailsTheRunAndIsNamed) {
    Outcome run = Flingdom("--headless --autoplay --frames 30 --scene " + std::string(FL_SOURCE_DIR) +
                           "/tests/e2e/data/no_prefabs.json");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(": error logged: No ball prefabs assigned to BallSpawner!"), std::string::npos)
        << run.output;
    // Every such line counts: the spawner's two draws and its preview each log one.
    EXPECT_NE(run.output.find("bot: 0 levels, 0 won, 0 lost, 3 errors"), std::string::npos) << run.output;
}

TEST(Autoplay, ItsFlagsNeedAutoplayAndThePaceIsPersonOrFast) {
    EXPECT_EQ(Flingdom("--headless --levels 3").exitCode, 2);
    EXPECT_EQ(Flingdom("--headless --max-minutes 1").exitCode, 2);
    EXPECT_EQ(Flingdom("--headless --pace fast").exitCode, 2);
    EXPECT_EQ(Flingdom("--headless --continue").exitCode, 2);
    Outcome slow = Flingdom("--headless --autoplay --pace slow");
    EXPECT_EQ(slow.exitCode, 2);
    EXPECT_NE(slow.output.find("expected person or fast"), std::string::npos) << slow.output;
}

}  // namespace
