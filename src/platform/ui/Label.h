#pragma once
// Label: text drawn in its rectangle. With richText on (the default) the text may carry colour and bold tags
// and line breaks (RichText.h); the graphic's colour and the bold field are the style outside any tag.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

namespace fl {

class Label : public Graphic {
  public:
    static void Describe(TypeBuilder<Label>& t);

    // The text as written, tags included.
    const std::string& text() const { return text_; }
    // A text set from code (built from stored or loaded values) is held to the designer's bound
    // (field_io::kMostTextCharacters): a longer one is cut to its first characters, with a warning once per
    // label, rather than laid out again each frame from megabytes.
    void SetText(std::string text);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void SetBold(bool on) { bold_ = on; }
    bool wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }
    bool richText() const { return richText_; }
    void SetRichText(bool on) { richText_ = on; }

    // The styled runs of the text, in the colours they are drawn in.
    std::vector<TextRun> runs() const;
    // The text without its tags.
    std::string plainText() const;
    // Lines placed in the label's rectangle (see TextLayout.h for the coordinates).
    TextLayout Layout(const TextMetrics& metrics) const;

    // A plate with rounded ends drawn behind the text, fitted to its lines and grown by `backdropPadding`
    // units on each side, so text over a busy scene keeps its contrast whatever lies behind it. It fades
    // and hides with the label, and there is none while its alpha is 0.
    glm::vec4 backdrop{0.0f};
    glm::vec2 backdropPadding{30.0f, 8.0f};
    // The text's colours (the label's own and its colour tags') are drawn darkened or lightened, keeping
    // their hue, until they read at this contrast ratio against `paper`, the colour the label is set on; 0
    // keeps them as written. The text itself is unchanged.
    float minimumInkContrast = 0.0f;
    glm::vec4 paper{1.0f};

  private:
    std::string text_;
    float fontSize_ = 36.0f;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    bool bold_ = false;
    bool wrap_ = true;
    bool richText_ = true;
    bool cutWarned_ = false;
};

template <>
struct EnumNames<TextAlignment> {
    static const std::vector<std::pair<TextAlignment, const char*>>& Get();
};

}  // namespace fl
