#include <gtest/gtest.h>

#include "platform/app/Script.h"

namespace fl {
namespace {

TEST(ScriptParse, EveryCommandWithItsArguments) {
    const char* source =
        "# a comment, then a blank line\n"
        "\n"
        "scene 2\n"
        "wait 1.5\n"
        "click Canvas/Panel/Button\n"
        "press LevelManager.closeObjectiveButton\n"
        "drag 10 20.5\n"
        "drag-by -5 3\n"
        "drag-world 1 2 -3\n"
        "release\n"
        "key escape\n"
        "expect-text MoveManager.moveText \"Moves: 3 \\\"left\\\"\"\n"
        "expect-active Canvas/Panel false\n"
        "expect-field ScoreManager.currentScore >4\n"
        "expect-stored GAME_COINS_TOTAL absent\n"
        "set-stored GAME_LEVEL_INDEX 3\n"
        "expect-scene 1\n"
        "expect-log \"Level # 1\"\n"
        "expect-no-log boom\n"
        "wait-log \"done\" 2\n"
        "screenshot out.png\n";
    ScriptParse p = ParseScript(source, "all.txt");
    ASSERT_TRUE(p.ok()) << p.error;
    const auto& c = p.script.commands;
    ASSERT_EQ(c.size(), 19u);
    EXPECT_EQ(c[0].op, ScriptOp::Scene);
    EXPECT_EQ(c[0].target, "2");
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].numbers, std::vector<float>{1.5f});
    EXPECT_EQ(c[2].target, "Canvas/Panel/Button");
    EXPECT_EQ(c[3].op, ScriptOp::Press);
    EXPECT_EQ(c[4].numbers, (std::vector<float>{10, 20.5f}));
    EXPECT_EQ(c[5].numbers, (std::vector<float>{-5, 3}));
    EXPECT_EQ(c[6].numbers, (std::vector<float>{1, 2, -3}));
    EXPECT_EQ(c[7].op, ScriptOp::Release);
    EXPECT_EQ(c[8].op, ScriptOp::KeyEscape);
    EXPECT_EQ(c[9].text, "Moves: 3 \"left\"");
    EXPECT_FALSE(c[10].flag);
    EXPECT_EQ(c[11].target, "ScoreManager.currentScore");
    EXPECT_EQ(c[11].text, ">4");
    EXPECT_EQ(c[12].text, "absent");
    EXPECT_EQ(c[13].value, 3);
    EXPECT_EQ(c[14].value, 1);
    EXPECT_EQ(c[15].text, "Level # 1");
    EXPECT_EQ(c[16].text, "boom");
    EXPECT_EQ(c[17].text, "done");
    EXPECT_EQ(c[17].numbers, std::vector<float>{2});
    EXPECT_EQ(c[18].target, "out.png");
    EXPECT_EQ(c[18].line, 21);
}

TEST(ScriptParse, ErrorsNameTheLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", "s.txt:2: unknown command \"fly\""},
        {"wait\n", "s.txt:1: wait takes a number, got 0 arguments"},
        {"release now\n", "s.txt:1: release takes no arguments, got 1 argument"},
        {"drag 1\n", "s.txt:1: drag takes a number, a number, got 1 argument"},
        {"wait soon\n", "s.txt:1: wait: \"soon\" is not a number"},
        {"wait -1\n", "s.txt:1: wait: the seconds must not be negative"},
        {"set-stored K 1.5\n", "s.txt:1: set-stored: \"1.5\" is not a whole number"},
        {"expect-active A maybe\n", "s.txt:1: expect-active: expected true or false, got \"maybe\""},
        {"\n\nexpect-log \"open\n", "s.txt:3: the quoted text is not closed"},
        {"key space\n", "s.txt:1: key: only \"escape\" is known, got \"space\""},
        {"expect-field score 3\n", "s.txt:1: expect-field: expected Type.field, got \"score\""},
        {"click \"\"\n", "s.txt:1: click: the name is empty"},
    };
    for (const Case& c : cases) {
        ScriptParse p = ParseScript(c.source, "s.txt");
        EXPECT_EQ(p.error, c.error) << c.source;
    }
}

}  // namespace
}  // namespace fl
