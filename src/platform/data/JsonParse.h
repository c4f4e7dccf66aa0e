#pragma once
// Parsing a data file's text, with errors that point at the place in the file.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "platform/core/Status.h"

namespace fl {

using Json = nlohmann::json;

// Parses JSON (comments allowed); malformed text fails with
// "<file>: line L, column C: malformed JSON: <what>", counting lines and columns from 1.
Status ParseJson(std::string_view file, const std::string& text, Json& out);

}  // namespace fl
