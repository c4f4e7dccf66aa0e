#pragma once
// What a script's commands work with while it runs: the engine, the scripted pointer, the log, the script's
// verdict, and its clock of frames. A command either finishes at once or asks for frames: a number of them,
// or frames until a condition holds.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/Script.h"
#include "platform/core/Ref.h"

namespace fl {

class Engine;
class GameObject;
class LogCapture;
class ScriptedInput;

struct ScriptRunnerSettings {
    float frameStep = 1.0f / 60.0f;
    // Writes a picture of the screen; headless runs leave it empty and screenshots are skipped.
    std::function<bool(const std::string& path)> screenshot;
    // Writes where the screen's labels and spheres lie (ScreenLayout.h); likewise skipped headless.
    std::function<bool(const std::string& path)> layout;
};

class ScriptRun {
  public:
    ScriptRun(Engine& engine, ScriptedInput& input, const LogCapture& log, std::string scriptName,
              ScriptRunnerSettings settings);

    Engine& engine() { return engine_; }
    ScriptedInput& input() { return input_; }
    const ScriptRunnerSettings& settings() const { return settings_; }

    // Ends the script: code 1 for an expectation that did not hold, 2 for a command that could not be
    // carried out.
    void Fail(const ScriptCommand& cmd, const std::string& what, int code = 1);
    // The object on cmd.target, or nullptr after failing the command.
    GameObject* Object(const ScriptCommand& cmd);

    // Runs `seconds`' worth of frames before the next command.
    void RunFrames(float seconds);
    void RunFrameCount(int64_t frames) { framesLeft_ = frames; }
    // Runs frames until `reached` holds before one, at most `seconds`' worth; past them the command fails
    // with what `reached` last put in `whyNot`. `reached` may fail the command itself (a field that cannot be
    // read).
    void RunFramesUntil(const ScriptCommand& cmd, float seconds,
                        std::function<bool(std::string& whyNot)> reached);

    std::vector<std::string> LogLines() const;
    // Searches the log from line `from`; the index of the line with exactly `text`, or -1.
    long FindLogLine(const std::string& text, size_t from) const;
    // expect-log and wait-log look from here on.
    size_t logCursor = 0;
    // The copies spawn made, to bound how many live at once; destroyed ones are dropped as the bound is
    // checked.
    std::vector<Ref<GameObject>> spawned;

    // For the runner, before each frame: whether the frame belongs to a command that asked for frames.
    bool OwesFrame();
    void Finish() { done_ = true; }
    bool done() const { return done_; }
    int exitCode() const { return exitCode_; }
    const std::string& failure() const { return failure_; }

  private:
    Engine& engine_;
    ScriptedInput& input_;
    const LogCapture& log_;
    std::string name_;
    ScriptRunnerSettings settings_;
    int64_t framesLeft_ = 1;  // the first scene's first frame
    const ScriptCommand* until_ = nullptr;
    std::function<bool(std::string&)> reached_;
    bool done_ = false;
    int exitCode_ = 0;
    std::string failure_;
};

}  // namespace fl
