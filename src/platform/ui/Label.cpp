#include "platform/ui/Label.h"

#include "platform/ui/RectTransform.h"

namespace fl {

void Label::Describe(TypeBuilder<Label>& t) {
    t.Field("text", &Label::text_);
    t.Field("fontSize", &Label::fontSize_);
    t.Field("alignment", &Label::alignment_);
    t.Field("bold", &Label::bold_);
    t.Field("wrap", &Label::wrap_);
    t.Field("richText", &Label::richText_);
    t.Field("backdrop", &Label::backdrop);
    t.Field("backdropPadding", &Label::backdropPadding);
}

std::vector<TextRun> Label::runs() const {
    return ParseRichText(text_, color(), bold_, richText_);
}

std::string Label::plainText() const {
    std::string out;
    for (const TextRun& run : runs()) {
        if (run.newline) out += '\n';
        out += run.text;
    }
    return out;
}

TextLayout Label::Layout(const TextMetrics& metrics) const {
    TextLayoutSettings s;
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
