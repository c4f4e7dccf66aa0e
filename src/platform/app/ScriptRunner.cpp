#include "platform/app/ScriptRunner.h"

#include "platform/app/script/ScriptCommands.h"
#include "platform/input/ScriptedInput.h"

namespace fl {

ScriptRunner::ScriptRunner(Engine& engine, ScriptedInput& input, const LogCapture& log, Script script,
                           ScriptRunnerSettings settings)
    : script_(std::move(script)), run_(engine, input, log, script_.name, std::move(settings)) {}

bool ScriptRunner::BeforeFrame() {
    while (!run_.done()) {
        if (run_.input().pending() > 0 || run_.OwesFrame()) return true;
        if (run_.done()) break;
        if (next_ == script_.commands.size()) {
            run_.Finish();
            break;
        }
        const ScriptCommand& cmd = script_.commands[next_++];
        cmd.kind->run(run_, cmd);
    }
    return false;
}

}  // namespace fl
