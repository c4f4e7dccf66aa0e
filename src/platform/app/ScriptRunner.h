#pragma once
// Carries out a playtest script, frame by frame. Call BeforeFrame before each engine frame: it runs commands
// until one needs frames (input, waits) and says whether to run the frame; false means the script is over,
// with exitCode() 0 when every expectation held, 1 at the first one that failed and 2 when a scene would not
// load or a command could not be carried out (a set-up command with an unknown type, template or setting).
// The script begins after one frame of the scene it starts in, and `scene N` loads at once and runs one
// frame, so that expectations see scenes whose components have started. Expectations and set-up commands
// (spawn, set-field, ad, set-stored) take no frames; `wait S` takes S seconds' worth of frames whatever the
// time scale, and wait-log and wait-until at most that many; each input command takes one frame (click takes
// two: press, then release). What each command does is its entry in the table (script/ScriptCommands.h).
#include <string>

#include "platform/app/Script.h"
#include "platform/app/script/ScriptRun.h"

namespace fl {

class ScriptRunner {
  public:
    // `log` must have been recording since before the first scene loaded, and outlive the runner.
    ScriptRunner(Engine& engine, ScriptedInput& input, const LogCapture& log, Script script,
                 ScriptRunnerSettings settings = {});

    bool BeforeFrame();
    bool done() const { return run_.done(); }
    int exitCode() const { return run_.exitCode(); }
    // "NAME:LINE: what was expected and what was seen", empty while nothing failed.
    const std::string& failure() const { return run_.failure(); }

  private:
    Script script_;
    ScriptRun run_;
    size_t next_ = 0;
};

}  // namespace fl
