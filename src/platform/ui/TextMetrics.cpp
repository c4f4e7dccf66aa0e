/*
 * Estimates width from the number of code points alone, so neither boldness nor the shape of a
 * character changes it.
 */
#include "platform/ui/TextMetrics.h"

namespace fl {

int CountGlyphs(std::string_view utf8) {
    int n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

float EstimatedTextMetrics::Advance(std::string_view utf8, float fontSize, bool /*bold*/) const {
    return 0.55f * fontSize * static_cast<float>(CountGlyphs(utf8));
}

}  // namespace fl
