#pragma once
// StartupTrace: how long each step of start-up took, for --verbose-startup. The runners mark the end of each
// step (set-up, the first scene, the window, the renderer, the first frame...); Print writes one line per
// step with its own time and the time since the process started, then the moment the first frame was shown as
// an absolute steady-clock reading, which a parent process that noted when it spawned us can subtract from.
// Disabled, Mark costs a branch.
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

namespace fl {

class StartupTrace {
  public:
    using Clock = std::chrono::steady_clock;

    explicit StartupTrace(bool enabled = false);
    bool enabled() const { return enabled_; }
    // The step that just ended.
    void Mark(std::string step);
    // The first frame is on screen (or, headless, done): ends the trace and prints it to `out` once.
    void FirstFrameShown(std::ostream& out);

  private:
    struct Step {
        std::string name;
        Clock::time_point end;
    };
    bool enabled_;
    bool printed_ = false;
    Clock::time_point processStart_;
    std::vector<Step> steps_;
};

}  // namespace fl
