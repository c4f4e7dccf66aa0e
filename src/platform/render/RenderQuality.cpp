/*
 * Turns the lower-case words for a quality choice into values, and tiers and choices back into
 * capitalised names for display.
 */
#include "platform/render/RenderQuality.h"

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

}  // namespace fl
