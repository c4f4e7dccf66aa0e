#pragma once
// Carries out a playtest script, frame by frame. Call BeforeFrame before each engine frame: it runs commands
// until one needs frames (input, waits) and says whether to run the frame; false means the script is over,
// with exitCode() 0 when every expectation held, 1 at the first one that failed and 2 when a scene would not
// load or a command could not be carried out (a set-up command with an unknown type, template or setting).
// The script begins after one frame of the scene it starts in, and `scene N` loads at once and runs one
// frame, so that expectations see scenes whose components have started. Expectations and set-up commands
// (spawn, set-field, ad, set-stored) take no frames; `wait S` takes S seconds' worth of frames whatever the
// time scale, and wait-log and wait-until at most that many; each input command takes one frame (click takes
// two: press, then release).
#include <functional>
#include <string>

#include "platform/app/Script.h"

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

class ScriptRunner {
  public:
    // `log` must have been recording since before the first scene loaded, and outlive the runner.
    ScriptRunner(Engine& engine, ScriptedInput& input, const LogCapture& log, Script script,
                 ScriptRunnerSettings settings = {});

    bool BeforeFrame();
    bool done() const { return done_; }
    int exitCode() const { return exitCode_; }
    // "NAME:LINE: what was expected and what was seen", empty while nothing failed.
    const std::string& failure() const { return failure_; }

  private:
    void Execute(const ScriptCommand& cmd);
    void Fail(const ScriptCommand& cmd, const std::string& what, int code = 1);
    bool PushPointer(const ScriptCommand& cmd, bool press, bool release);
    // The object on cmd.target, or nullptr after failing the command.
    GameObject* Object(const ScriptCommand& cmd);
    // Whether wait-until's field reads its value; a field that cannot be read fails the command.
    bool FieldReached(const ScriptCommand& cmd, std::string& seen);
    void Spawn(const ScriptCommand& cmd);
    // Searches the log from line `from`; the index of the matching line or -1.
    long FindLogLine(const std::string& text, size_t from) const;
    int64_t FramesFor(float seconds) const;

    Engine& engine_;
    ScriptedInput& input_;
    const LogCapture& log_;
    Script script_;
    ScriptRunnerSettings settings_;
    size_t next_ = 0;
    int64_t framesLeft_ = 1;  // the first scene's first frame
    size_t logCursor_ = 0;    // expect-log and wait-log look from here on
    const ScriptCommand* waitLog_ = nullptr;
    const ScriptCommand* waitUntil_ = nullptr;
    bool done_ = false;
    int exitCode_ = 0;
    std::string failure_;
};

}  // namespace fl
