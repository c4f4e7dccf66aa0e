// Label texts of any bytes through the rich-text parser. Parsing never fails, so what is checked is what the
// runs must keep: without tags the runs give back the text exactly (each line break as one break); with tags
// they only ever drop tags, so their text, in order, is a subsequence of the input; and every colour is a
// real colour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RichText.h"

namespace {

// The runs' text with '\n' for each break.
std::string Joined(const std::vector<fl::TextRun>& runs) {
    std::string out;
    for (const fl::TextRun& run : runs) {
        if (run.newline) out += '\n';
        out += run.text;
    }
    return out;
}

// The text with "\r\n" and "\r" written as '\n', as the parser counts breaks.
std::string OneBreakChar(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

bool IsSubsequence(std::string_view part, std::string_view whole) {
    size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string_view::npos) return false;
        ++at;
    }
    return true;
}

bool IsColour(const glm::vec4& c) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(c[i]) || c[i] < 0.0f || c[i] > 1.0f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string expected = OneBreakChar(text);

    const std::vector<fl::TextRun> plain = fl::ParseRichText(text, glm::vec4(1.0f), false, false);
    if (Joined(plain) != expected) std::abort();

    const std::vector<fl::TextRun> rich = fl::ParseRichText(text);
    if (!IsSubsequence(Joined(rich), expected)) std::abort();
    if (text.find('<') == std::string_view::npos && rich != plain) std::abort();
    for (const fl::TextRun& run : rich)
        if (!IsColour(run.colour)) std::abort();

    glm::vec4 colour(0.0f);
    if (fl::ParseColour(text, colour) && !IsColour(colour)) std::abort();
    return 0;
}
