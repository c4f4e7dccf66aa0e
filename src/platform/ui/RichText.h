#pragma once
// Rich text as labels write it: "<color=red>", "<color=#1E90FF>", "<color=#RRGGBBAA>", "<b>", their closing
// tags, nesting, and line breaks. Parsing never fails: a tag that is unknown, malformed or closes nothing is
// kept as plain text, and a tag left open runs to the end of the text.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace fl {

// One stretch of text in one style.
struct TextRun {
    std::string text;
    glm::vec4 colour{1.0f};
    bool bold = false;
    bool newline = false;  // the run starts on a new line (one line break comes before it)

    bool operator==(const TextRun&) const = default;
};

// Splits `text` into styled runs. Adjacent text of one style is one run; each line break starts a new run
// (with empty text when the line is empty). With `rich` false the tags are plain text and only line breaks
// split. An empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& baseColour = glm::vec4(1.0f),
                                   bool baseBold = false, bool rich = true);

// A colour from a name ("red", "grey", ...) or "#RRGGBB" / "#RRGGBBAA"; false when it is neither.
bool ParseColour(std::string_view text, glm::vec4& colour);

}  // namespace fl
