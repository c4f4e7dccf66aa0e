#pragma once
// Lays styled runs out in a box: line breaks where the text has them and, with wrapping on, greedy breaks at
// spaces so no line is wider than the box (a single word wider than the box overflows on a line of its own).
// Spaces at a wrapped line's end are dropped. Lines are then aligned in the box.
//
// Coordinates are relative to the box's top-left corner, x to the right and y downwards, as a renderer
// places glyphs; a placed run's position is the top-left of its part of the line.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/RichText.h"
#include "platform/ui/TextMetrics.h"

namespace fl {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextLayoutSettings {
    glm::vec2 box{0.0f};  // width and height to lay out in
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
};

struct PlacedRun {
    std::string text;
    glm::vec4 colour{1.0f};
    bool bold = false;
    glm::vec2 position{0.0f};
    float width = 0.0f;
};

struct TextLine {
    std::vector<PlacedRun> runs;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0.0f;
    glm::vec2 size{0.0f};  // the widest line, and the height of all lines
};

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                      const TextMetrics& metrics);

}  // namespace fl
