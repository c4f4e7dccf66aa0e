/*
 * Writes one field of AdNetworkSettings from a name and a text. A table pairs each name with a
 * pointer to its member, and the type held in that variant picks the parser and the range check. A
 * field is assigned only after its text has passed, so a refused value leaves the settings as they
 * were. The same table supplies the list of known names for the error message.
 */
#include "platform/ads/AdNetworkSettings.h"

#include <charconv>
#include <cmath>
#include <variant>

#include "platform/core/StdCompat.h"  // floating-point from_chars

namespace fl {
namespace {

using Member =
    std::variant<float AdNetworkSettings::*, bool AdNetworkSettings::*, uint32_t AdNetworkSettings::*>;

struct NamedSetting {
    const char* name;
    Member member;
};

// Every setting a run may change from outside; the thread events are raised on stays the tests' own.
const NamedSetting kSettings[] = {
    {"initLatency", &AdNetworkSettings::initLatency},
    {"loadLatency", &AdNetworkSettings::loadLatency},
    {"fillRate", &AdNetworkSettings::fillRate},
    {"failLoads", &AdNetworkSettings::failLoads},
    {"answerEmpty", &AdNetworkSettings::answerEmpty},
    {"failToOpen", &AdNetworkSettings::failToOpen},
    {"failToShow", &AdNetworkSettings::failToShow},
    {"duplicateEvents", &AdNetworkSettings::duplicateEvents},
    {"lateEvents", &AdNetworkSettings::lateEvents},
    {"expireAfter", &AdNetworkSettings::expireAfter},
    {"autoCacheRetryAfter", &AdNetworkSettings::autoCacheRetryAfter},
    {"interstitialClosableAfter", &AdNetworkSettings::interstitialClosableAfter},
    {"rewardedClosableAfter", &AdNetworkSettings::rewardedClosableAfter},
    {"rewardAfter", &AdNetworkSettings::rewardAfter},
    {"autoCloseAfter", &AdNetworkSettings::autoCloseAfter},
    {"seed", &AdNetworkSettings::seed},
};

// The whole text must be used up, so "0.5s" and an empty text both fail, and `out` is written only
// on success.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // from_chars reads "inf" and "nan" as floats. A NaN would also pass the caller's range checks,
    // as both v < 0 and v > 1 are false for it.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

std::string SetAdNetworkSetting(AdNetworkSettings& settings, std::string_view name, std::string_view value) {
    for (const NamedSetting& s : kSettings) {
        if (name != s.name) continue;
        if (auto* f = std::get_if<float AdNetworkSettings::*>(&s.member)) {
            float v = 0;
            if (!ParseNumber(value, v) || v < 0) return std::string(name) + " takes a number, 0 or more";
            if (name == "fillRate" && v > 1) return "fillRate takes a share from 0 to 1";
            settings.*(*f) = v;
        } else if (auto* b = std::get_if<bool AdNetworkSettings::*>(&s.member)) {
            if (value != "true" && value != "false" && value != "1" && value != "0")
                return std::string(name) + " takes true or false";
            settings.*(*b) = value == "true" || value == "1";
        } else {
            uint32_t v = 0;
            // For an unsigned type from_chars takes no minus sign, so "-1" fails, as does a number
            // above 4294967295.
            if (!ParseNumber(value, v)) return std::string(name) + " takes a whole number, 0 or more";
            settings.*std::get<uint32_t AdNetworkSettings::*>(s.member) = v;
        }
        return "";
    }
    std::string known;
    for (const NamedSetting& s : kSettings)
        known += std::string(known.empty() ? "" : ", ") + s.name;
    // The unknown name is cut to 200 characters to keep the message short whatever was passed in.
    return "no ad network setting \"" + std::string(name.substr(0, 200)) + "\" (known: " + known + ")";
}

}  // namespace fl
