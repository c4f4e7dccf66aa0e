#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fl {

// The match is exact, case included: "high" parses, but the "High" that QualityChoiceName returns
// does not.
std::optional<QualityChoice> ParseQualityChoice(std::string_view text) {
    if (text == "auto") return QualityChoice::Auto;
    if (text == "high") return QualityChoice::High;
    if (text == "low") return QualityChoice::Low;
    return std::nullopt;
}

const char* QualityName(RenderQuality quality) {
    return quality == RenderQuality::High ? "High" : "Low";
}

const char* QualityChoiceName(QualityChoice choice) {
    switch (choice) {
        case QualityChoice::Auto:
            return "Auto";
        case QualityChoice::High:
            return "High";
        case QualityChoice::Low:
            break;
    }
    return "Low";
}

bool IsSoftwareRendererName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view word : {"llvmpipe", "softpipe", "swiftshader", "software"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace fl
