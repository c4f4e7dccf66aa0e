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
        "screenshot out.png\n"
        "layout out.json\n";
    ScriptParse p = ParseScript(source, "all.txt");
    ASSERT_TRUE(p.ok()) << p.error;
    const auto& c = p.script.commands;
    ASSERT_EQ(c.size(), 20u);
    EXPECT_EQ(c[0].word(), "scene");
    EXPECT_EQ(c[0].target, "2");
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].numbers, std::vector<float>{1.5f});
    EXPECT_EQ(c[2].target, "Canvas/Panel/Button");
    EXPECT_EQ(c[3].word(), "press");
    EXPECT_EQ(c[4].numbers, (std::vector<float>{10, 20.5f}));
    EXPECT_EQ(c[5].numbers, (std::vector<float>{-5, 3}));
    EXPECT_EQ(c[6].numbers, (std::vector<float>{1, 2, -3}));
    EXPECT_EQ(c[7].word(), "release");
    EXPECT_EQ(c[8].word(), "key");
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
    EXPECT_EQ(c[19].word(), "layout");
    EXPECT_EQ(c[19].target, "out.json");
}

TEST(ScriptParse, QuotedTextTakesLineBreaksAndTabs) {
    ScriptParse p = ParseScript("expect-text A \"one\\ntwo\\tthree \\\\n \\q\"\n", "s.txt");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.script.commands[0].text, "one\ntwo\tthree \\n \\q");
}

TEST(ScriptParse, SetUpAndReadingCommands) {
    const char* source =
        "expect-text-contains Canvas/Panel \"2 Castles\"\n"
        "expect-position Piece 1 2.5 -3 0.1\n"
        "expect-scale Piece 1.2 0.01\n"
        "expect-count name:Hut(Clone) >1\n"
        "expect-count type:MergeOnContact 3\n"
        "expect-gone BallSpawner.currentBallInstance\n"
        "expect-time-scale 0\n"
        "wait-until GameManager.IsGameOver true 6\n"
        "spawn @templates/pieces/stone 0 1 -9\n"
        "set-field MergeOnContact.stuckYThreshold -5\n"
        "ad appodeal failToShow true\n";
    ScriptParse p = ParseScript(source, "s.txt");
    ASSERT_TRUE(p.ok()) << p.error;
    const auto& c = p.script.commands;
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].word(), "expect-text-contains");
    EXPECT_EQ(c[0].text, "2 Castles");
    EXPECT_EQ(c[1].numbers, (std::vector<float>{1, 2.5f, -3, 0.1f}));
    EXPECT_EQ(c[2].numbers, (std::vector<float>{1.2f, 0.01f}));
    EXPECT_EQ(c[3].target, "name:Hut(Clone)");
    EXPECT_EQ(c[3].text, ">1");
    EXPECT_EQ(c[4].text, "3");
    EXPECT_EQ(c[5].word(), "expect-gone");
    EXPECT_EQ(c[6].text, "0");
    EXPECT_EQ(c[7].target, "GameManager.IsGameOver");
    EXPECT_EQ(c[7].text, "true");
    EXPECT_EQ(c[7].numbers, std::vector<float>{6});
    EXPECT_EQ(c[8].target, "@templates/pieces/stone");
    EXPECT_EQ(c[8].numbers, (std::vector<float>{0, 1, -9}));
    EXPECT_EQ(c[9].text, "-5");
    EXPECT_EQ(c[10].target, "appodeal");
    EXPECT_EQ(c[10].setting, "failToShow");
    EXPECT_EQ(c[10].text, "true");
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
        {"expect-position P 1 2 3\n",
         "s.txt:1: expect-position takes a name, a number, a number, a number, a number, got 4 arguments"},
        {"expect-position P 1 2 3 -1\n", "s.txt:1: expect-position: the tolerance must not be negative"},
        {"expect-scale P big 0\n", "s.txt:1: expect-scale: \"big\" is not a number"},
        {"expect-count Hut 1\n", "s.txt:1: expect-count: expected name:NAME or type:TYPE, got \"Hut\""},
        {"expect-count name: 1\n", "s.txt:1: expect-count: the name is empty"},
        {"expect-count type:Label many\n",
         "s.txt:1: expect-count: expected a whole number, <N or >N, got \"many\""},
        {"wait-until score 3 1\n", "s.txt:1: wait-until: expected Type.field, got \"score\""},
        {"wait-until A.b 3 -1\n", "s.txt:1: wait-until: the seconds must not be negative"},
        {"wait 86400.01\n",
         "s.txt:1: wait: the seconds must be at most 86400 (one day of game time), got 86400.01"},
        {"set-field speed 3\n", "s.txt:1: set-field: expected Type.field, got \"speed\""},
        {"spawn pieces/stone 0 0 0\n", "s.txt:1: spawn: expected @templates/NAME, got \"pieces/stone\""},
        {"ad unity fillRate 0\n", "s.txt:1: ad: expected the network admob or appodeal, got \"unity\""},
        {"expect-time-scale\n", "s.txt:1: expect-time-scale takes a text, got 0 arguments"},
    };
    for (const Case& c : cases) {
        ScriptParse p = ParseScript(c.source, "s.txt");
        EXPECT_EQ(p.error, c.error) << c.source;
    }
    EXPECT_TRUE(ParseScript("wait 86400\nwait-log \"x\" 86400\nwait-until A.b 1 86400\n", "s.txt").ok());
}

TEST(ScriptParse, MessagesQuoteAtMost200CharactersOfTheInput) {
    // Ten million characters without a space make a single word. The message must stay short
    // however long the input is, or one bad file would fill the log.
    std::string word(10'000'000, 'x');
    ScriptParse p = ParseScript(word + "\n", "s.txt");
    // The closing quote comes before the dots, so the dots cannot be taken for input. The count is
    // of the whole word, not of the 200 characters shown.
    EXPECT_EQ(p.error, "s.txt:1: unknown command \"" + word.substr(0, 200) + "\"... (10000000 characters)");
    p = ParseScript("wait " + word + "\n", "s.txt");
    EXPECT_EQ(p.error,
              "s.txt:1: wait: \"" + word.substr(0, 200) + "\"... (10000000 characters) is not a number");
    // Quotes, backslashes, line breaks and tabs are escaped, which keeps a message on one line and
    // its quoted part unambiguous.
    EXPECT_EQ(QuoteInput("a\"b\\c\nd\te"), "\"a\\\"b\\\\c\\nd\\te\"");
}

}  // namespace
}  // namespace fl
