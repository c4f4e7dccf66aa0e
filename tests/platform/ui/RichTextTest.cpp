/*
 * Checks how marked-up text is cut into runs that each carry a text, a colour, a bold flag and a
 * flag for starting a new line. The first test is a table of inputs with their exact runs,
 * covering nesting, line breaks, unclosed tags and things that only look like tags. The others
 * start from a different base style, switch tags off, and parse a realistic message made of
 * several parts.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace fl::test {
namespace {

const glm::vec4 kWhite(1.0f);
const glm::vec4 kRed(1, 0, 0, 1);
// The named green is the web colour with 128 in the green channel, not full green.
const glm::vec4 kGreen(0, 128.0f / 255.0f, 0, 1);
// The channels of #1E90FF: 0x1E is 30, 0x90 is 144 and 0xFF is 255.
const glm::vec4 kDodger(30.0f / 255.0f, 144.0f / 255.0f, 1.0f, 1.0f);

struct Case {
    const char* text;
    std::vector<TextRun> runs;
};

// A run in the base style. The newline flag belongs to the run after the break, not to the one
// before it.
TextRun Plain(const char* t, bool newline = false) {
    return {t, kWhite, false, newline};
}

TEST(RichText, ParsesTagsIntoRuns) {
    // A closing tag goes back to the enclosing style: after the green "c", "d" is red and bold
    // again. Empty text gives no run at all, but a break at the end gives an empty run, so the
    // last blank line is not lost. A rejected tag stays in the text whole, and in "<<b>" only the
    // first bracket is text.
    const std::vector<Case> cases = {
        {"", {}},
        {"plain", {Plain("plain")}},
        {"<color=red>R</color>x", {{"R", kRed, false, false}, Plain("x")}},
        {"<color=RED>R</color>", {{"R", kRed, false, false}}},
        {"<color=\"green\">G</color>", {{"G", kGreen, false, false}}},
        {"<color=#1E90FF>T</color>", {{"T", kDodger, false, false}}},
        {"<color=#FF000080>h", {{"h", glm::vec4(1, 0, 0, 128.0f / 255.0f), false, false}}},
        {"<b>B</b>n", {{"B", kWhite, true, false}, Plain("n")}},
        {"<color=red>a<b>b<color=green>c</color>d</b></color>e",
         {{"a", kRed, false, false},
          {"b", kRed, true, false},
          {"c", kGreen, true, false},
          {"d", kRed, true, false},
          Plain("e")}},
        // Line breaks.
        {"a\nb", {Plain("a"), Plain("b", true)}},
        {"a\r\nb", {Plain("a"), Plain("b", true)}},
        {"a\n\nb", {Plain("a"), Plain("", true), Plain("b", true)}},
        {"a\n", {Plain("a"), Plain("", true)}},
        {"<color=red>a\nb</color>", {{"a", kRed, false, false}, {"b", kRed, false, true}}},
        // Unclosed tags run to the end.
        {"<color=red>abc", {{"abc", kRed, false, false}}},
        {"<b>ab\ncd", {{"ab", kWhite, true, false}, {"cd", kWhite, true, true}}},
        // Unknown, broken and stray tags are text.
        {"<i>x</i>", {Plain("<i>x</i>")}},
        {"<color=nope>x</color>", {Plain("<color=nope>x</color>")}},
        {"<color=#12345>x", {Plain("<color=#12345>x")}},
        {"<color=#GG0000>x", {Plain("<color=#GG0000>x")}},
        {"<color=>x", {Plain("<color=>x")}},
        {"a < b > c", {Plain("a < b > c")}},
        {"<b", {Plain("<b")}},
        {"x</b>", {Plain("x</b>")}},
        {"</color>x", {Plain("</color>x")}},
        {"<<b>x</b>", {Plain("<"), {"x", kWhite, true, false}}},
        {"<b\n>x", {Plain("<b"), Plain(">x", true)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRichText(c.text), c.runs) << "text: " << c.text;
}

TEST(RichText, BaseStyleAndPlainMode) {
    glm::vec4 black(0, 0, 0, 1);
    // Tags work on top of the base style: the red run keeps the base's bold.
    EXPECT_EQ(ParseRichText("a<color=red>b</color>", black, true),
              (std::vector<TextRun>{{"a", black, true, false}, {"b", kRed, true, false}}));
    // With the last argument false the tags stay as text, yet line breaks still split the runs.
    EXPECT_EQ(ParseRichText("<b>x</b>\ny", kWhite, false, false),
              (std::vector<TextRun>{Plain("<b>x</b>"), Plain("y", true)}));
}

TEST(RichText, ObjectiveTextOfALevel) {
    auto runs = ParseRichText(
        "<color=#1E90FF>LEVEL 1</color>:\nObjective: Create 2 Castles in <color=red>30 seconds</color> or "
        "less.\n");
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0], (TextRun{"LEVEL 1", kDodger, false, false}));
    EXPECT_EQ(runs[1], Plain(":"));
    EXPECT_EQ(runs[2], Plain("Objective: Create 2 Castles in ", true));
    EXPECT_EQ(runs[3], (TextRun{"30 seconds", kRed, false, false}));
    EXPECT_EQ(runs[4], Plain(" or less."));
    EXPECT_EQ(runs[5], Plain("", true));
}

}  // namespace
}  // namespace fl::test
