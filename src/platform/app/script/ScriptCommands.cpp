#include "platform/app/script/ScriptCommands.h"

#include "platform/app/Script.h"

namespace fl {

const ScriptCommandKind* FindScriptCommand(std::string_view word) {
    for (auto group : {InputCommands, WaitCommands, ExpectationCommands, SetUpCommands, CaptureCommands})
        for (const ScriptCommandKind& kind : group())
            if (kind.word == word) return &kind;
    return nullptr;
}

std::string CheckTypeDotField(const ScriptCommand& cmd) {
    if (cmd.target.find('.') == std::string::npos)
        return std::string(cmd.word()) + ": expected Type.field, got " + QuoteInput(cmd.target);
    return "";
}

std::string CheckTolerance(const ScriptCommand& cmd) {
    if (cmd.numbers.back() < 0) return std::string(cmd.word()) + ": the tolerance must not be negative";
    return "";
}

}  // namespace fl
