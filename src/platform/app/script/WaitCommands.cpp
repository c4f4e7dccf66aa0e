// Game time passing: a number of seconds, or until a line is logged or a field reads a value.
#include "platform/app/ScenePaths.h"
#include "platform/app/ValueMatch.h"
#include "platform/app/script/ScriptCommands.h"
#include "platform/app/script/ScriptRun.h"
#include "platform/core/Text.h"

namespace fl {
namespace {

// The bound keeps every wait a count of frames that a run can reach: far beyond it the count would overflow,
// and a wait that ended at once would let the expectations after it pass unearned.
std::string CheckSeconds(const ScriptCommand& cmd) {
    float seconds = cmd.numbers.back();
    std::string word(cmd.word());
    if (seconds < 0) return word + ": the seconds must not be negative";
    if (seconds > kMostScriptWaitSeconds)
        return word + ": the seconds must be at most " +
               std::to_string(static_cast<int>(kMostScriptWaitSeconds)) + " (one day of game time), got " +
               ToText(seconds);
    return "";
}

void Wait(ScriptRun& run, const ScriptCommand& cmd) {
    run.RunFrames(cmd.numbers[0]);
}

void WaitLog(ScriptRun& run, const ScriptCommand& cmd) {
    run.RunFramesUntil(cmd, cmd.numbers[0], [&run, &cmd](std::string& whyNot) {
        long found = run.FindLogLine(cmd.text, run.logCursor);
        if (found < 0) {
            whyNot = "wait-log: no line " + QuoteInput(cmd.text) + " within " + ToText(cmd.numbers[0]) + " s";
            return false;
        }
        run.logCursor = static_cast<size_t>(found) + 1;
        return true;
    });
}

std::string CheckWaitUntil(const ScriptCommand& cmd) {
    std::string error = CheckTypeDotField(cmd);
    return error.empty() ? CheckSeconds(cmd) : error;
}

void WaitUntil(ScriptRun& run, const ScriptCommand& cmd) {
    run.RunFramesUntil(cmd, cmd.numbers[0], [&run, &cmd](std::string& whyNot) {
        std::string why;
        std::optional<std::string> seen = ReadField(run.engine(), cmd.target, why);
        if (!seen) {
            run.Fail(cmd, "wait-until " + cmd.target + ": " + why);
            return false;
        }
        ValueMatch m = MatchValue(*seen, cmd.text);
        if (!m.matched)
            whyNot = "wait-until " + cmd.target + ": expected " + m.expectation + " within " +
                     ToText(cmd.numbers[0]) + " s, last seen " + QuoteInput(*seen);
        return m.matched;
    });
}

constexpr ScriptCommandKind kCommands[] = {
    {"wait", "n", CheckSeconds, Wait},
    {"wait-log", "sn", CheckSeconds, WaitLog},
    {"wait-until", "psn", CheckWaitUntil, WaitUntil},
};

}  // namespace

std::span<const ScriptCommandKind> WaitCommands() {
    return kCommands;
}

}  // namespace fl
