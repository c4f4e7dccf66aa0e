#include "platform/data/JsonParse.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace fl {
namespace {

// The library's text without its "[json.exception...] parse error at line L, column C: " prefix.
std::string Reason(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    size_t at = what.find("parse error");
    size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

Status ParseJson(std::string_view file, const std::string& text, Json& out) {
    try {
        out = Json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
        return Status::Ok();
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is 1-based and may point one past the end (unexpected end of input).
        size_t offending = std::min(e.byte == 0 ? 0 : e.byte - 1, text.size());
        size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offending, '\n'));
        size_t lineStart = text.rfind('\n', offending == 0 ? 0 : offending - 1);
        lineStart = (lineStart == std::string::npos || offending == 0) ? 0 : lineStart + 1;
        size_t column = offending - lineStart + 1;
        return Status::Fail(std::string(file) + ": line " + std::to_string(line) + ", column " +
                            std::to_string(column) + ": malformed JSON: " + Reason(e));
    }
}

}  // namespace fl
