#pragma once
// Booleans as the channels' log lines write them.
#include <string>

namespace fl {

inline std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace fl
