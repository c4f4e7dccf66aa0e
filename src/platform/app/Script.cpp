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
    const char* args;  // one letter an argument: p path/word, s text, n number, i integer, b true|false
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
    {"expect-active", ScriptOp::ExpectActive, "pb"},
    {"expect-field", ScriptOp::ExpectField, "ps"},
    {"expect-stored", ScriptOp::ExpectStored, "ps"},
    {"set-stored", ScriptOp::SetStored, "pi"},
    {"expect-scene", ScriptOp::ExpectScene, "i"},
    {"expect-log", ScriptOp::ExpectLog, "s"},
    {"expect-no-log", ScriptOp::ExpectNoLog, "s"},
    {"wait-log", ScriptOp::WaitLog, "sn"},
    {"screenshot", ScriptOp::Screenshot, "p"},
};

const char* ArgName(char kind) {
    switch (kind) {
        case 'p':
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
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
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
            case 's':
                cmd.text = w;
                break;
            case 'n': {
                auto v = ParseNumber(w);
                if (!v) return std::string(shape.word) + ": \"" + w + "\" is not a number";
                cmd.numbers.push_back(*v);
                break;
            }
            case 'i': {
                auto v = ParseInt(w);
                if (!v) return std::string(shape.word) + ": \"" + w + "\" is not a whole number";
                cmd.value = *v;
                break;
            }
            case 'b':
                if (w != "true" && w != "false")
                    return std::string(shape.word) + ": expected true or false, got \"" + w + "\"";
                cmd.flag = w == "true";
                break;
        }
    }
    if ((cmd.op == ScriptOp::Wait || cmd.op == ScriptOp::WaitLog) && cmd.numbers.back() < 0)
        return std::string(shape.word) + ": the seconds must not be negative";
    if (cmd.op == ScriptOp::KeyEscape && cmd.target != "escape")
        return "key: only \"escape\" is known, got \"" + cmd.target + "\"";
    if (cmd.op == ScriptOp::ExpectField && cmd.target.find('.') == std::string::npos)
        return "expect-field: expected Type.field, got \"" + cmd.target + "\"";
    return "";
}

}  // namespace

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
        if (!shape) return fail("unknown command \"" + words[0] + "\"");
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
