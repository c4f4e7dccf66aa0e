#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace fl {
namespace {

// WCAG relative luminance and contrast ratio of sRGB colours.
float Luminance(const glm::vec4& c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float Contrast(const glm::vec4& a, const glm::vec4& b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// `ink` mixed towards black on light paper (towards white on dark) in the least step that reaches `ratio`.
glm::vec4 Readable(const glm::vec4& ink, const glm::vec4& paper, float ratio) {
    if (Contrast(ink, paper) >= ratio) return ink;
    // At a paper luminance near 0.18 black and white contrast about equally (0.23 / 0.05 = 4.6
    // against 1.05 / 0.23 = 4.57), so this picks the stronger side. The target takes the ink's
    // alpha, so mixing leaves transparency alone.
    glm::vec4 target = Luminance(paper) > 0.18f ? glm::vec4(0, 0, 0, ink.a) : glm::vec4(1, 1, 1, ink.a);
    glm::vec4 mixed = target;
    // Grey 0.5 on white has a contrast of about 3.98; for a ratio of 4.5, step 1 gives 4.35 and
    // step 2 (grey 0.45) gives 4.76 and stops. If no step reaches the ratio, step 20 leaves the
    // pure target.
    for (int step = 1; step <= 20; ++step) {
        mixed = glm::mix(ink, target, static_cast<float>(step) / 20.0f);
        if (Contrast(mixed, paper) >= ratio) break;
    }
    return mixed;
}

// Where the label is, for a warning: its object's path from the scene's root.
std::string PathOf(const Transform& t) {
    return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name() : t.gameObject().name();
}

}  // namespace

void Label::SetText(std::string text) {
    // Characters, not bytes, as the designer's bound counts them: the cut falls before the lead byte of the
    // first character past the bound.
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++characters <= field_io::kMostTextCharacters) continue;
        if (!std::exchange(cutWarned_, true))
            Log::Warning("Label " + PathOf(transform()) + ": a text of more than " +
                         std::to_string(field_io::kMostTextCharacters) +
                         " characters was set; it is cut there");
        text.resize(i);
        break;
    }
    text_ = std::move(text);
}

void Label::Describe(TypeBuilder<Label>& t) {
    t.Field("text", &Label::text_);
    t.Field("fontSize", &Label::fontSize_);
    t.Field("alignment", &Label::alignment_);
    t.Field("bold", &Label::bold_);
    t.Field("wrap", &Label::wrap_);
    t.Field("richText", &Label::richText_);
    t.Field("backdrop", &Label::backdrop);
    t.Field("backdropPadding", &Label::backdropPadding);
    t.Field("minimumInkContrast", &Label::minimumInkContrast);
    t.Field("paper", &Label::paper);
}

std::vector<TextRun> Label::runs() const {
    std::vector<TextRun> runs = ParseRichText(text_, color(), bold_, richText_);
    // Colours change after parsing, so neighbouring runs that end up alike stay separate.
    if (minimumInkContrast > 0.0f)
        for (TextRun& run : runs)
            run.colour = Readable(run.colour, paper, minimumInkContrast);
    return runs;
}

std::string Label::plainText() const {
    std::string out;
    for (const TextRun& run : runs()) {
        // The flag means a break before the run, so it goes out ahead of the text; "\r\n" in the
        // source comes out as "\n".
        if (run.newline) out += '\n';
        out += run.text;
    }
    return out;
}

TextLayout Label::Layout(const TextMetrics& metrics) const {
    TextLayoutSettings s;
    // Without a RectTransform the box keeps the default of TextLayoutSettings.
    if (const RectTransform* rt = rectTransform()) s.box = rt->rect().size;
    s.fontSize = fontSize_;
    s.alignment = alignment_;
    s.wrap = wrap_;
    return LayoutText(runs(), s, metrics);
}

const std::vector<std::pair<TextAlignment, const char*>>& EnumNames<TextAlignment>::Get() {
    static const std::vector<std::pair<TextAlignment, const char*>> names = {
        {TextAlignment::UpperLeft, "UpperLeft"},       {TextAlignment::UpperCenter, "UpperCenter"},
        {TextAlignment::UpperRight, "UpperRight"},     {TextAlignment::MiddleLeft, "MiddleLeft"},
        {TextAlignment::MiddleCenter, "MiddleCenter"}, {TextAlignment::MiddleRight, "MiddleRight"},
        {TextAlignment::LowerLeft, "LowerLeft"},       {TextAlignment::LowerCenter, "LowerCenter"},
        {TextAlignment::LowerRight, "LowerRight"}};
    return names;
}

}  // namespace fl
