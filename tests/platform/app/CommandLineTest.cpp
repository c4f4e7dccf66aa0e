// The runner's flags as a person types them: the window size's forms, and the usage error a bad one gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/app/CommandLine.h"

namespace fl {
namespace {

CommandLine Parse(std::vector<std::string> args, const AppHooks& hooks = {}) {
    args.insert(args.begin(), "flingdom");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), hooks);
}

TEST(CommandLine, WindowSizeIsWidthByHeight) {
    CommandLine plain = Parse({});
    // An empty exitNow means the program should run; otherwise it holds the exit status, 2 for a
    // usage error.
    EXPECT_FALSE(plain.exitNow);
    EXPECT_EQ(plain.options.windowWidth, 540);
    EXPECT_EQ(plain.options.windowHeight, 960);

    CommandLine wide = Parse({"--window", "1280x720"});
    ASSERT_FALSE(wide.exitNow) << wide.message;
    EXPECT_EQ(wide.options.windowWidth, 1280);
    EXPECT_EQ(wide.options.windowHeight, 720);

    // The list covers a missing side, a third part, spaces, a zero, a sign, sizes too small and
    // too large, and a plain word. Sizes of the right shape but out of range, such as 32x32, must
    // name the expected form too.
    for (const char* bad : {"1280", "1280x", "x720", "1280x720x2", "1280 x 720", "0x720", "32x32", "-960x960",
                            "99999x720", "wide"}) {
        CommandLine c = Parse({"--window", bad});
        ASSERT_TRUE(c.exitNow) << bad;
        EXPECT_EQ(*c.exitNow, 2) << bad;
        EXPECT_NE(c.message.find("WIDTHxHEIGHT"), std::string::npos) << bad << ": " << c.message;
    }
}

TEST(CommandLine, SetAndAdRepeatAndCheckTheirShape) {
    // The two flags are interleaved to show that each list keeps its own entries in the order
    // typed. The value A=B holds an equals sign of its own, so the first one ends the field's name
    // and the rest is value.
    CommandLine c = Parse({"--set", "MergeOnContact.stuckYThreshold=0.6", "--ad", "admob:fillRate=0", "--set",
                           "LevelManager.levelTitle=A=B", "--ad", "appodeal:failToShow=true"});
    ASSERT_FALSE(c.exitNow) << c.message;
    EXPECT_EQ(c.options.fieldSets, (std::vector<std::string>{"MergeOnContact.stuckYThreshold=0.6",
                                                             "LevelManager.levelTitle=A=B"}));
    EXPECT_EQ(c.options.adSettings,
              (std::vector<std::string>{"admob:fillRate=0", "appodeal:failToShow=true"}));

    // In each case args[1] is the faulty value, which is why the failure messages print it.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The shapes fail for a missing type, a missing value, an empty type, a missing colon and an
    // empty setting. The last has the right shape, and its message names the unknown network
    // instead.
    const Case cases[] = {
        {{"--set", "stuckYThreshold=1"}, "expected Type.field=VALUE"},
        {{"--set", "MergeOnContact.stuckYThreshold"}, "expected Type.field=VALUE"},
        {{"--set", ".x=1"}, "expected Type.field=VALUE"},
        {{"--ad", "admob=fillRate"}, "expected NETWORK:SETTING=VALUE"},
        {{"--ad", "admob:=1"}, "expected NETWORK:SETTING=VALUE"},
        {{"--ad", "unity:fillRate=0"}, "the network is admob or appodeal, got unity"},
    };
    for (const Case& k : cases) {
        CommandLine bad = Parse(k.args);
        ASSERT_TRUE(bad.exitNow) << k.args[1];
        EXPECT_EQ(*bad.exitNow, 2) << k.args[1];
        EXPECT_NE(bad.message.find(k.message), std::string::npos) << k.args[1] << ": " << bad.message;
    }
}

// The interval is in seconds and may be fractional. The flag needs --autoplay and a window, so it
// is refused without the one and together with --headless.
TEST(CommandLine, ShotEveryTakesSecondsAndAFolderForTheBotInTheWindow) {
    CommandLine c = Parse({"--autoplay", "--shot-every", "2.5", "shots"});
    ASSERT_FALSE(c.exitNow) << c.message;
    EXPECT_EQ(c.options.shotEvery, 2.5);
    EXPECT_EQ(c.options.shotDir, "shots");
    // In turn: no --autoplay, no window, an interval of zero, one that is not a number, and no
    // folder. Each message must name the flag, so that the user can tell which one to correct.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--shot-every", "1", "shots"},
                                                {"--autoplay", "--headless", "--shot-every", "1", "shots"},
                                                {"--autoplay", "--shot-every", "0", "shots"},
                                                {"--autoplay", "--shot-every", "soon", "shots"},
                                                {"--autoplay", "--shot-every", "1"}}) {
        CommandLine b = Parse(bad);
        ASSERT_TRUE(b.exitNow) << bad.size();
        EXPECT_EQ(*b.exitNow, 2) << b.message;
        EXPECT_NE(b.message.find("--shot-every"), std::string::npos) << b.message;
    }
}

// The runner names itself and lists flags as its hooks say; a runner without hooks has only its own.
TEST(CommandLine, TheHooksNameTheProgramAndAddTheirFlags) {
    AppHooks hooks;
    hooks.identity.program = "tool";
    hooks.identity.about = "Tool: plays scenes.";
    int rounds = 0;
    hooks.addFlags = [&rounds](CLI::App& flags, CLI::Option& autoplay) {
        flags.add_option("--rounds", rounds, "Rounds to play")->needs(&autoplay);
    };
    CommandLine help = Parse({"--help"}, hooks);
    ASSERT_EQ(help.exitNow, 0);
    EXPECT_EQ(help.message.rfind("Tool: plays scenes.\nUsage: tool ", 0), 0u) << help.message;
    EXPECT_NE(help.message.find("--rounds"), std::string::npos) << help.message;

    ASSERT_FALSE(Parse({"--autoplay", "--rounds", "4"}, hooks).exitNow);
    EXPECT_EQ(rounds, 4);
    CommandLine alone = Parse({"--rounds", "4"}, hooks);
    EXPECT_EQ(alone.exitNow, 2);
    EXPECT_NE(alone.message.find("--rounds requires --autoplay"), std::string::npos) << alone.message;

    CommandLine bare = Parse({"--levels", "3"});
    EXPECT_EQ(bare.exitNow, 2);
    EXPECT_NE(bare.message.find("--levels"), std::string::npos) << bare.message;
}

}  // namespace
}  // namespace fl
