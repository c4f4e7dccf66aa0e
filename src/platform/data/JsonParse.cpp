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

// "<file>: line L, column C: malformed JSON: <reason>" for the character at `offset` (0-based).
Status Malformed(std::string_view file, const std::string& text, size_t offset, const std::string& reason) {
    offset = std::min(offset, text.size());
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    lineStart = (lineStart == std::string::npos || offset == 0) ? 0 : lineStart + 1;
    size_t column = offset - lineStart + 1;
    return Status::Fail(std::string(file) + ": line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": malformed JSON: " + reason);
}

}  // namespace

Status ParseJson(std::string_view file, const std::string& text, Json& out) {
    // The parser stops at a NUL and ignores what follows; a file holding one is damaged, not shorter.
    if (size_t nul = text.find('\0'); nul != std::string::npos)
        return Malformed(file, text, nul, "a NUL byte");
    try {
        out = Json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
        return Status::Ok();
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is 1-based and may point one past the end (unexpected end of input).
        return Malformed(file, text, e.byte == 0 ? 0 : e.byte - 1, Reason(e));
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double ("1e999"): the library gives the token but not where it stands.
        std::string what = e.what();
        size_t quote = what.find('\'');
        std::string token = quote == std::string::npos ? "" : what.substr(quote + 1, what.size() - quote - 2);
        size_t at = token.empty() ? std::string::npos : text.find(token);
        std::string reason = "number overflow parsing '" + token + "'";
        if (at != std::string::npos) return Malformed(file, text, at, reason);
        return Status::Fail(std::string(file) + ": malformed JSON: " + reason);
    }
}

}  // namespace fl
