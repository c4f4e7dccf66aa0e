#pragma once
// How a script's expected VALUE is compared with what a field shows: "!v" is not equal, "<n" and ">n" compare
// numbers, anything else is equal. Two numbers are equal by value, so "3" matches "3.0".
#include <string>
#include <string_view>

namespace fl {

struct ValueMatch {
    bool matched = false;
    std::string expectation;  // in words, for the failure message: "not 3", "less than 5", "7"
};

ValueMatch MatchValue(std::string_view seen, std::string_view expected);

}  // namespace fl
