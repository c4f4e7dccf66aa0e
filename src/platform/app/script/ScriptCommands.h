#pragma once
// A playtest script's commands as a table. Each kind of command is its word, the kinds of its arguments, what
// those kinds alone cannot check, and what running it does; the groups live in one file each, by what they
// do: input, waits, expectations, set-up and capture. A new command is one entry in its group.
#include <span>
#include <string>
#include <string_view>

namespace fl {

class ScriptRun;
struct ScriptCommand;

struct ScriptCommandKind {
    std::string_view word;
    // One letter an argument: p a path or word, k a second word, s a text, n a number, i a whole number, b
    // true or false.
    std::string_view args;
    // What is wrong with arguments of the right kinds, or ""; none when their kinds say it all.
    std::string (*check)(const ScriptCommand& cmd);
    // Carries the command out: at once, or by asking `run` for frames.
    void (*run)(ScriptRun& run, const ScriptCommand& cmd);
};

std::span<const ScriptCommandKind> InputCommands();
std::span<const ScriptCommandKind> WaitCommands();
std::span<const ScriptCommandKind> ExpectationCommands();
std::span<const ScriptCommandKind> SetUpCommands();
std::span<const ScriptCommandKind> CaptureCommands();

// The command a script writes as `word`, or nullptr.
const ScriptCommandKind* FindScriptCommand(std::string_view word);

// Checks that more than one group shares.
std::string CheckTypeDotField(const ScriptCommand& cmd);  // the target reads Type.field
std::string CheckTolerance(const ScriptCommand& cmd);     // the last number is not negative

}  // namespace fl
