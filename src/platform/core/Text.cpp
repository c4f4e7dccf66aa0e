/*
 * Formats values for display through std::to_chars and trims white space, handling NaN and the
 * infinities first because to_chars would spell them "nan" and "inf".
 */
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>

#include "platform/core/StdCompat.h"  // floating-point to_chars

namespace fl {

std::string ToText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so res.ptr marks the end of the text.
    return std::string(buf, res.ptr);
}

std::string ToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string ToText(int value) {
    return std::to_string(value);
}
std::string ToText(bool value) {
    return value ? "true" : "false";
}

// The result is a view into the caller's text, which must outlive it. For " a b " b is 1 and e is
// 3, so the length is 3.
std::string_view Trim(std::string_view text) {
    const char* ws = " \t\r\n\f\v";
    size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = text.find_last_not_of(ws);
    return text.substr(b, e - b + 1);
}

}  // namespace fl
