#include "platform/app/Script.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/app/script/ScriptCommands.h"
#include "platform/core/StdCompat.h"  // floating-point from_chars
#include "platform/core/Text.h"

namespace fl {
namespace {

// These names are used for the message about a wrong argument count; 'b' is the kind that falls to
// the default.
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
    // A quote opens a text only at the start of a token. Inside a bare word it is an ordinary
    // character, so ab"c d" gives the two words ab"c and d". A closing quote ends the token even
    // when no blank follows.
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
                // A known escape replaces the backslash and skips its letter. With an unknown one
                // such as \q the backslash is kept, and the next round adds the q as an ordinary
                // character.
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
        // An empty pair of quotes still yields a token, which is how a script passes an empty
        // text.
        out.push_back(std::move(token));
    }
    return true;
}

std::optional<float> ParseNumber(const std::string& s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word has to be used up, so "3s" fails. from_chars also accepts "inf" and "nan",
    // which are refused because waits and coordinates need finite values.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Besides trailing characters, as in "2.5", this refuses values that do not fit an int.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Fills `cmd` from the words after the command word; returns "" or what is wrong.
std::string Fill(const std::vector<std::string>& words, ScriptCommand& cmd) {
    const ScriptCommandKind& kind = *cmd.kind;
    const std::string word(kind.word);
    std::string_view args = kind.args;
    if (words.size() - 1 != args.size()) {
        std::string want;
        for (char k : args)
            want += std::string(want.empty() ? "" : ", ") + ArgName(k);
        return word + " takes " + (args.empty() ? "no arguments" : want) + ", got " +
               std::to_string(words.size() - 1) + " argument" + (words.size() == 2 ? "" : "s");
    }
    for (size_t a = 0; a < args.size(); ++a) {
        const std::string& w = words[a + 1];
        switch (args[a]) {
            case 'p':
                if (w.empty()) return word + ": the name is empty";
                cmd.target = w;
                break;
            case 'k':
                if (w.empty()) return word + ": the name is empty";
                cmd.setting = w;
                break;
            case 's':
                cmd.text = w;
                break;
            case 'n': {
                auto v = ParseNumber(w);
                if (!v) return word + ": " + QuoteInput(w) + " is not a number";
                cmd.numbers.push_back(*v);
                break;
            }
            case 'i': {
                auto v = ParseInt(w);
                if (!v) return word + ": " + QuoteInput(w) + " is not a whole number";
                cmd.value = *v;
                break;
            }
            case 'b':
                if (w != "true" && w != "false")
                    return word + ": expected true or false, got " + QuoteInput(w);
                cmd.flag = w == "true";
                break;
        }
    }
    return kind.check ? kind.check(cmd) : "";
}

}  // namespace

std::string_view ScriptCommand::word() const {
    return kind ? kind->word : std::string_view("?");
}

// The limit applies to the input's bytes before escaping, so the quoted result can be longer than
// 200; the length added after a cut is that of the full input.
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
        ScriptCommand cmd;
        cmd.kind = FindScriptCommand(words[0]);
        if (!cmd.kind) return fail("unknown command " + QuoteInput(words[0]));
        cmd.line = lineNo;
        error = Fill(words, cmd);
        if (!error.empty()) return fail(error);
        result.script.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace fl
