// Playtest scripts of any bytes through the script parser. A script either parses, with every command on a
// line of the file in order and with usable numbers, or fails with "NAME:LINE: what" naming a line of it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : source)
        lines += c == '\n';
    if (!source.empty() && source.back() == '\n') --lines;

    const fl::ScriptParse parsed = fl::ParseScript(source, "fuzz.txt");
    if (!parsed.ok()) {
        const std::string_view error = parsed.error;
        if (!error.starts_with("fuzz.txt:")) std::abort();
        const int line = std::atoi(std::string(error.substr(9)).c_str());
        if (line < 1 || line > lines) std::abort();
        return 0;
    }
    int previous = 0;
    for (const fl::ScriptCommand& cmd : parsed.script.commands) {
        if (cmd.line <= previous || cmd.line > lines) std::abort();
        previous = cmd.line;
        for (float n : cmd.numbers)
            if (!std::isfinite(n)) std::abort();
        // Waits and tolerances are never negative.
        const std::string_view word = cmd.word();
        bool bounded = word == "wait" || word == "wait-log" || word == "wait-until" ||
                       word == "expect-position" || word == "expect-scale";
        if (bounded && (cmd.numbers.empty() || cmd.numbers.back() < 0.0f)) std::abort();
    }
    return 0;
}
