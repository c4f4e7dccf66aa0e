/*
 * Checks how parsed runs are broken into lines and placed in a box, using estimated glyph sizes so
 * that no font is needed and positions can be worked out by hand. The first two tests pass parsed
 * text straight to the layout; the last goes through a Label, whose own rectangle, font size and
 * alignment supply the settings.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

namespace fl::test {
namespace {

// With the estimate, a glyph of a size-10 font is 5.5 wide and a line 12 tall.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    // Joins the runs of a line, so a word made of two styles compares as one string.
    std::vector<std::string> out;
    for (const TextLine& line : layout.lines) {
        std::string s;
        for (const PlacedRun& r : line.runs)
            s += r.text;
        out.push_back(s);
    }
    return out;
}

TEST(TextLayout, WrapsAtSpacesAndKeepsBreaks) {
    EstimatedTextMetrics m;
    TextLayoutSettings s{.box = {60, 100}, .fontSize = 10};
    struct Case {
        const char* text;
        bool wrap;
        std::vector<std::string> lines;
    };
    // In a width of 60, "aaaa bbbb" takes 9 x 5.5 = 49.5 and fits, while "aaaa Castle" takes 60.5
    // and breaks. The space at a wrap is dropped, and empty text gives no lines.
    const std::vector<Case> cases = {
        {"aaaa bbbb cccc", true, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", false, {"aaaa bbbb cccc"}},
        {"a\n\nb", true, {"a", "", "b"}},
        // A word never splits, across a change of style neither; one too wide stands alone.
        {"aaaa <b>Cas</b>tle", true, {"aaaa", "Castle"}},
        {"x abcdefghijklmn y", true, {"x", "abcdefghijklmn", "y"}},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        s.wrap = c.wrap;
        EXPECT_EQ(LineTexts(LayoutText(ParseRichText(c.text), s, m)), c.lines) << c.text;
    }
}

TEST(TextLayout, AlignsLinesAndPlacesStyledRuns) {
    EstimatedTextMetrics m;
    TextLayout l =
        LayoutText(ParseRichText("ab <color=red>cd</color>\nxy"),
                   {.box = {100, 100}, .fontSize = 10, .alignment = TextAlignment::MiddleCenter}, m);
    ASSERT_EQ(l.lines.size(), 2u);
    // Two lines of 12. Centred in 100, the block starts at (100 - 24) / 2 = 38 and its second line
    // at 50; y grows downwards.
    EXPECT_FLOAT_EQ(l.size.y, 24.0f);
    const auto& first = l.lines[0].runs;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(l.lines[0].width, 27.5f);
    EXPECT_EQ(first[0].position, glm::vec2((100 - 27.5f) / 2, 38));
    EXPECT_EQ(first[1].text, "cd");
    EXPECT_EQ(first[1].colour, glm::vec4(1, 0, 0, 1));
    // "ab " with its space is 3 x 5.5 = 16.5 wide, and the red run follows directly.
    EXPECT_FLOAT_EQ(first[1].position.x, first[0].position.x + 16.5f);
    // "xy" is 11 wide, so its line is centred by itself and starts at 44.5.
    EXPECT_EQ(l.lines[1].runs[0].position, glm::vec2(100 - 11 * 0.5f - 50, 50));
}

TEST(TextLayout, LabelLaysOutInItsRect) {
    UiWorld w;
    RectTransform& canvas = w.MakeCanvas();
    Label* label = w.MakeBox("Label", canvas, {}, {60, 40}).gameObject().AddComponent<Label>();
    label->SetFontSize(10);
    label->SetAlignment(TextAlignment::LowerRight);
    label->SetText("Time: <b>12</b>");
    EXPECT_EQ(label->plainText(), "Time: 12");
    TextLayout l = label->Layout(EstimatedTextMetrics());
    ASSERT_EQ(l.lines.size(), 1u);
    // Right alignment puts the end of the last run on the box's right edge, 60.
    EXPECT_FLOAT_EQ(l.lines[0].runs.back().position.x + l.lines[0].runs.back().width, 60.0f);
    // One line of 12 at the bottom of a box 40 tall starts at 28.
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].position.y, 28.0f);
    EXPECT_TRUE(l.lines[0].runs.back().bold);
}

}  // namespace
}  // namespace fl::test
