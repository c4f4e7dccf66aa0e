// A text set from code is held to the designer's bound: cut at a character (never inside one), warned of
// once per label with where the label is.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiWorld.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace fl::test {
namespace {

size_t Characters(const std::string& s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

TEST(LabelTextBound, ALongerTextIsCutAtTheBoundOnACharacterWithOneWarning) {
    UiWorld w;
    RectTransform& box = w.MakeBox("Objective", w.MakeCanvas());
    Label* label = box.gameObject().AddComponent<Label>();
    const size_t bound = field_io::kMostTextCharacters;
    LogCapture log;

    std::string exact(bound - 1, 'a');
    exact += "\xC3\xA9";  // a two-byte character, the last one allowed
    label->SetText(exact);
    EXPECT_EQ(label->text(), exact);
    EXPECT_TRUE(log.Lines().empty());

    // Ten megabytes of two-byte characters: the first `bound` of them are kept, whole.
    std::string huge;
    for (int i = 0; i < 5'000'000; ++i)
        huge += "\xC3\xA9";
    label->SetText(huge);
    EXPECT_EQ(label->text().size(), 2 * bound);
    EXPECT_EQ(Characters(label->text()), bound);
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "Label Canvas/Objective: a text of more than 20000 characters was set; it is cut there"));

    label->SetText(huge + "more");
    EXPECT_EQ(Characters(label->text()), bound);
    EXPECT_EQ(log.Lines().size(), 1u) << "one warning a label";
}

}  // namespace
}  // namespace fl::test
