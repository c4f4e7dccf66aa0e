#pragma once
// How wide text is and how tall its lines are. Layout asks only this, so the headless model works with a
// simple estimate and the window's front end hands in the real font's metrics.
#include <string_view>

namespace fl {

class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    // Width of `utf8` set on one line, in the same units as fontSize.
    virtual float Advance(std::string_view utf8, float fontSize, bool bold) const = 0;
    // Distance between the tops of two lines.
    virtual float LineHeight(float fontSize) const = 0;
};

// Every glyph is 0.55 x the font size wide and a line is 1.2 x the font size tall: close to the proportions
// of a sans-serif font, and exact enough for layout tests and headless runs.
class EstimatedTextMetrics : public TextMetrics {
  public:
    float Advance(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override { return 1.2f * fontSize; }
};

// Code points in a UTF-8 text (continuation bytes are not counted).
int CountGlyphs(std::string_view utf8);

}  // namespace fl
