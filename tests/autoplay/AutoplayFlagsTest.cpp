// The bot's flags as the runner parses them once the hooks have added them: their values reach the settings
// the bot is made with, and each is refused without --autoplay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/AutoplayBot.h"
#include "autoplay/AutoplayFlags.h"
#include "platform/app/CommandLine.h"

namespace fl {
namespace {

CommandLine Parse(std::vector<std::string> args, AutoplaySettings& into) {
    AppHooks hooks;
    hooks.addFlags = [&into](CLI::App& flags, CLI::Option& autoplay) {
        AddAutoplayFlags(flags, autoplay, into);
    };
    args.insert(args.begin(), "flingdom");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), hooks);
}

TEST(AutoplayFlags, FillTheBotsSettingsAndNeedAutoplay) {
    AutoplaySettings plain;
    ASSERT_FALSE(Parse({"--autoplay"}, plain).exitNow);
    EXPECT_EQ(plain.levels, 10);
    EXPECT_EQ(plain.pace, AutoplayPace::Person);
    EXPECT_FALSE(plain.takeContinue);

    AutoplaySettings set;
    CommandLine c = Parse(
        {"--autoplay", "--levels", "3", "--max-minutes", "1.5", "--pace", "fast", "--continue", "--verbose"},
        set);
    ASSERT_FALSE(c.exitNow) << c.message;
    EXPECT_TRUE(c.options.autoplay);
    EXPECT_EQ(set.levels, 3);
    EXPECT_EQ(set.maxMinutes, 1.5);
    EXPECT_EQ(set.pace, AutoplayPace::Fast);
    EXPECT_TRUE(set.takeContinue);
    EXPECT_TRUE(set.verbose);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--levels", "3"}, "--levels requires --autoplay"},
        {{"--continue"}, "--continue requires --autoplay"},
        {{"--autoplay", "--levels", "0"}, "--levels: 0 is too small: it must be 1 or more"},
        {{"--autoplay", "--pace", "slow"}, "--pace: expected person or fast"},
        {{"--autoplay", "--max-minutes", "soon"}, "--max-minutes: \"soon\" is not a number"},
    };
    for (const Case& k : cases) {
        AutoplaySettings ignored;
        CommandLine bad = Parse(k.args, ignored);
        ASSERT_TRUE(bad.exitNow) << k.args[0];
        EXPECT_EQ(*bad.exitNow, 2) << k.args[0];
        EXPECT_NE(bad.message.find(k.message), std::string::npos) << k.args[0] << ": " << bad.message;
    }
}

}  // namespace
}  // namespace fl
