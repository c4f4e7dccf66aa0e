#include "platform/app/Script.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/StdCompat.h"  // floating-point from_chars
#include "platform/core/Text.h"

namespace fl {
namespace {

struct CommandShape {
    const char* word;
    ScriptOp op;
    const char* args;  // one letter an argument: p path/word, k a second word, s text, n number, i integer,
                       // b true|false
};

constexpr CommandShape kShapes[] = {
    {"scene", ScriptOp::Scene, "p"},
    {"wait", ScriptOp::Wait, "n"},
    {"click", ScriptOp::Click, "p"},
    {"press", ScriptOp::Press, "p"},
    {"drag", ScriptOp::Drag, "nn"},
    {"drag-by", ScriptOp::DragBy, "nn"},
    {"drag-world", ScriptOp::DragWorld, "nnn"},
    {"release", ScriptOp::Release, ""},
    {"key", ScriptOp::KeyEscape, "p"},
    {"expect-text", ScriptOp::ExpectText, "ps"},
    {"expect-text-contains", ScriptOp::ExpectTextContains, "ps"},
    {"expect-position", ScriptOp::ExpectPosition, "pnnnn"},
    {"expect-scale", ScriptOp::ExpectScale, "pnn"},
    {"expect-count", ScriptOp::ExpectCount, "ps"},
    {"expect-gone", ScriptOp::ExpectGone, "p"},
    {"expect-time-scale", ScriptOp::ExpectTimeScale, "s"},
    {"expect-active", ScriptOp::ExpectActive, "pb"},
    {"expect-field", ScriptOp::ExpectField, "ps"},
    {"expect-stored", ScriptOp::ExpectStored, "ps"},
    {"set-stored", ScriptOp::SetStored, "pi"},
    {"expect-scene", ScriptOp::ExpectScene, "i"},
    {"expect-log", ScriptOp::ExpectLog, "s"},
    {"expect-no-log", ScriptOp::ExpectNoLog, "s"},
    {"wait-log", ScriptOp::WaitLog, "sn"},
    {"wait-until", ScriptOp::WaitUntil, "psn"},
    {"spawn", ScriptOp::Spawn, "pnnn"},
    {"set-field", ScriptOp::SetField, "ps"},
    {"ad", ScriptOp::Ad, "pks"},
    {"screenshot", ScriptOp::Screenshot, "p"},
    {"layout", ScriptOp::Layout, "p"},
};

const char* ArgName(char kind) {
    switch (kind) {
        case 'p':
        case 'k':
            return "a name";
        case 's':
            return "a text";
        case 'n':
            return "a number";
        case 'i':
            return "a whole number";
        default:
            return "true or false";
    }
}

// Splits a line into words and quoted texts; fails on an unclosed quote.
bool Tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        std::string token;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    switch (line[i]) {
                        case '"':
                        case '\\':
                            d = line[i++];
                            break;
                        case 'n':
                            d = '\n';
                            ++i;
                            break;
                        case 't':
                            d = '\t';
                            ++i;
                            break;
                        default:
                            break;
                    }
                }
                token += d;
            }
            if (!closed) {
                error = "the quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                token += line[i++];
        }
        out.push_back(std::move(token));
    }
    return true;
}

std::optional<float> ParseNumber(const std::string& s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// "N", "<N" or ">N" with N a whole number.
bool IsCount(std::string_view s) {
    if (!s.empty() && (s.front() == '<' || s.front() == '>')) s.remove_prefix(1);
    return ParseInt(std::string(s)).has_value();
}

// A wait's seconds. The bound keeps every wait a count of frames that a run can reach: far beyond it the
// count would overflow, and a wait that ends at once would let the expectations after it pass unearned.
std::string CheckSeconds(const std::string& word, float seconds) {
    if (seconds < 0) return word + ": the seconds must not be negative";
    if (seconds > kMostScriptWaitSeconds)
        return word + ": the seconds must be at most " +
               std::to_string(static_cast<int>(kMostScriptWaitSeconds)) + " (one day of game time), got " +
               ToText(seconds);
    return "";
}

// What the arguments' kinds alone cannot say; "" or what is wrong.
std::string Check(const CommandShape& shape, const ScriptCommand& cmd) {
    std::string word = shape.word;
    switch (cmd.op) {
        case ScriptOp::Wait:
        case ScriptOp::WaitLog:
            return CheckSeconds(word, cmd.numbers.back());
        case ScriptOp::ExpectPosition:
        case ScriptOp::ExpectScale:
            if (cmd.numbers.back() < 0) return word + ": the tolerance must not be negative";
            break;
        case ScriptOp::KeyEscape:
            if (cmd.target != "escape") return "key: only \"escape\" is known, got " + QuoteInput(cmd.target);
            break;
        case ScriptOp::ExpectField:
        case ScriptOp::WaitUntil:
        case ScriptOp::SetField:
            if (cmd.target.find('.') == std::string::npos)
                return word + ": expected Type.field, got " + QuoteInput(cmd.target);
            if (cmd.op == ScriptOp::WaitUntil) return CheckSeconds(word, cmd.numbers.back());
            break;
        case ScriptOp::ExpectCount:
            if (cmd.target.rfind("name:", 0) != 0 && cmd.target.rfind("type:", 0) != 0)
                return "expect-count: expected name:NAME or type:TYPE, got " + QuoteInput(cmd.target);
            if (cmd.target.size() == 5) return "expect-count: the name is empty";
            if (!IsCount(cmd.text))
                return "expect-count: expected a whole number, <N or >N, got " + QuoteInput(cmd.text);
            break;
        case ScriptOp::Spawn:
            if (cmd.target.rfind("@templates/", 0) != 0 || cmd.target.size() == 11)
                return "spawn: expected @templates/NAME, got " + QuoteInput(cmd.target);
            break;
        case ScriptOp::Ad:
            if (cmd.target != "admob" && cmd.target != "appodeal")
                return "ad: expected the network admob or appodeal, got " + QuoteInput(cmd.target);
            break;
        default:
            break;
    }
    return "";
}

// Fills `cmd` from the words after the command word; returns "" or what is wrong.
std::string Fill(const CommandShape& shape, const std::vector<std::string>& words, ScriptCommand& cmd) {
    std::string_view args = shape.args;
    if (words.size() - 1 != args.size()) {
        std::string want;
        for (char k : args)
            want += std::string(want.empty() ? "" : ", ") + ArgName(k);
        return std::string(shape.word) + " takes " + (args.empty() ? "no arguments" : want) + ", got " +
               std::to_string(words.size() - 1) + " argument" + (words.size() == 2 ? "" : "s");
    }
    for (size_t a = 0; a < args.size(); ++a) {
        const std::string& w = words[a + 1];
        switch (args[a]) {
            case 'p':
                if (w.empty()) return std::string(shape.word) + ": the name is empty";
                cmd.target = w;
                break;
            case 'k':
                if (w.empty()) return std::string(shape.word) + ": the name is empty";
                cmd.setting = w;
                break;
            case 's':
                cmd.text = w;
                break;
            case 'n': {
                auto v = ParseNumber(w);
                if (!v) return std::string(shape.word) + ": " + QuoteInput(w) + " is not a number";
                cmd.numbers.push_back(*v);
                break;
            }
            case 'i': {
                auto v = ParseInt(w);
                if (!v) return std::string(shape.word) + ": " + QuoteInput(w) + " is not a whole number";
                cmd.value = *v;
                break;
            }
            case 'b':
                if (w != "true" && w != "false")
                    return std::string(shape.word) + ": expected true or false, got " + QuoteInput(w);
                cmd.flag = w == "true";
                break;
        }
    }
    return Check(shape, cmd);
}

}  // namespace

std::string ScriptCommandWord(ScriptOp op) {
    for (const CommandShape& s : kShapes)
        if (s.op == op) return s.word;
    return "?";
}

std::string QuoteInput(std::string_view text) {
    constexpr size_t kMost = 200;
    std::string out = "\"";
    for (char c : text.substr(0, kMost)) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += c;
                break;
            default:
                out += c;
        }
    }
    out += '"';
    if (text.size() > kMost) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

ScriptParse ParseScript(std::string_view source, std::string name) {
    ScriptParse result;
    result.script.name = std::move(name);
    int lineNo = 0;
    while (!source.empty() || lineNo == 0) {
        size_t nl = source.find('\n');
        std::string_view line = source.substr(0, nl);
        source = nl == std::string_view::npos ? std::string_view{} : source.substr(nl + 1);
        ++lineNo;
        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;

        auto fail = [&](const std::string& what) {
            result.error = result.script.name + ":" + std::to_string(lineNo) + ": " + what;
            return result;
        };
        std::vector<std::string> words;
        std::string error;
        if (!Tokenize(trimmed, words, error)) return fail(error);
        const CommandShape* shape = nullptr;
        for (const CommandShape& s : kShapes)
            if (words[0] == s.word) shape = &s;
        if (!shape) return fail("unknown command " + QuoteInput(words[0]));
        ScriptCommand cmd;
        cmd.op = shape->op;
        cmd.line = lineNo;
        error = Fill(*shape, words, cmd);
        if (!error.empty()) return fail(error);
        result.script.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace fl
