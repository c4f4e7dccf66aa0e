/*
 * Chooses the comparison by the first character of the expected text and returns the verdict with
 * the words for a failure message.
 */
#include "platform/app/ValueMatch.h"

#include <charconv>
#include <optional>

#include "platform/core/StdCompat.h"  // floating-point from_chars
#include "platform/core/Text.h"

namespace fl {
namespace {

std::optional<double> Number(std::string_view s) {
    s = Trim(s);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole trimmed text must parse: "3 m" stops early and counts as no number.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

bool Equal(std::string_view seen, std::string_view expected) {
    // Identical text matches before any parsing, so words compare too, and "nan" equals itself.
    if (seen == expected) return true;
    auto a = Number(seen), b = Number(expected);
    return a && b && *a == *b;
}

}  // namespace

ValueMatch MatchValue(std::string_view seen, std::string_view expected) {
    if (!expected.empty() && expected.front() == '!') {
        std::string_view rest = expected.substr(1);
        return {!Equal(seen, rest), "not " + std::string(rest)};
    }
    if (!expected.empty() && (expected.front() == '<' || expected.front() == '>')) {
        bool less = expected.front() == '<';
        std::string_view rest = expected.substr(1);
        std::string words = std::string(less ? "less than " : "more than ") + std::string(rest);
        auto a = Number(seen), b = Number(rest);
        // Text that is no number fails both ways: "abc" matches neither "<5" nor ">5".
        if (!a || !b) return {false, words + " (as numbers)"};
        return {less ? *a < *b : *a > *b, words};
    }
    return {Equal(seen, expected), std::string(expected)};
}

}  // namespace fl
