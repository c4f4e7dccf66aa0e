#include "platform/app/script/ScriptRun.h"

#include <cmath>

#include "platform/app/ScenePaths.h"
#include "platform/core/Log.h"

namespace fl {

ScriptRun::ScriptRun(Engine& engine, ScriptedInput& input, const LogCapture& log, std::string scriptName,
                     ScriptRunnerSettings settings)
    : engine_(engine),
      input_(input),
      log_(log),
      name_(std::move(scriptName)),
      settings_(std::move(settings)) {}

void ScriptRun::Fail(const ScriptCommand& cmd, const std::string& what, int code) {
    failure_ = name_ + ":" + std::to_string(cmd.line) + ": " + what;
    exitCode_ = code;
    done_ = true;
}

GameObject* ScriptRun::Object(const ScriptCommand& cmd) {
    std::string why;
    GameObject* object = ResolvePath(engine_, cmd.target, why);
    if (!object) Fail(cmd, std::string(cmd.word()) + " " + cmd.target + ": " + why);
    return object;
}

void ScriptRun::RunFrames(float seconds) {
    framesLeft_ = static_cast<int64_t>(std::llround(static_cast<double>(seconds) / settings_.frameStep));
}

void ScriptRun::RunFramesUntil(const ScriptCommand& cmd, float seconds,
                               std::function<bool(std::string& whyNot)> reached) {
    until_ = &cmd;
    reached_ = std::move(reached);
    RunFrames(seconds);
}

bool ScriptRun::OwesFrame() {
    if (until_) {
        std::string whyNot;
        if (reached_(whyNot)) {
            until_ = nullptr;
            framesLeft_ = 0;
            return false;
        }
        if (done_) return false;
        if (framesLeft_ == 0) {
            Fail(*until_, whyNot);
            return false;
        }
    }
    if (framesLeft_ <= 0) return false;
    --framesLeft_;
    return true;
}

std::vector<std::string> ScriptRun::LogLines() const {
    return log_.Texts();
}

long ScriptRun::FindLogLine(const std::string& text, size_t from) const {
    std::vector<std::string> lines = log_.Texts();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<long>(i);
    return -1;
}

}  // namespace fl
