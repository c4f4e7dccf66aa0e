// Pictures of the screen and where things lie on them, for a person or a checker to look at afterwards;
// headless runs skip them.
#include "platform/app/script/ScriptCommands.h"
#include "platform/app/script/ScriptRun.h"

namespace fl {
namespace {

void Screenshot(ScriptRun& run, const ScriptCommand& cmd) {
    const auto& write = run.settings().screenshot;
    if (write && !write(cmd.target)) run.Fail(cmd, "screenshot " + cmd.target + ": could not be written", 2);
}

void Layout(ScriptRun& run, const ScriptCommand& cmd) {
    const auto& write = run.settings().layout;
    if (write && !write(cmd.target)) run.Fail(cmd, "layout " + cmd.target + ": could not be written", 2);
}

constexpr ScriptCommandKind kCommands[] = {
    {"screenshot", "p", nullptr, Screenshot},
    {"layout", "p", nullptr, Layout},
};

}  // namespace

std::span<const ScriptCommandKind> CaptureCommands() {
    return kCommands;
}

}  // namespace fl
