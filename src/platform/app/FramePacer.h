#pragma once
// FramePacer: the window shows at most one frame per display refresh, whether or not the driver honours the
// swap interval it was asked for. After each frame's swap (or the swap it skipped) the pacer sleeps until one
// refresh has passed since the last frame was shown; a swap that waited for the display leaves nothing to
// sleep. The period is a shade shorter than the refresh, so where the swap does wait, a rounded refresh rate
// never makes the loop sleep past a vertical blank and drop a frame.
//
// The clock is injected: tests run the pacer on a clock of their own, with no wall time.
#include <cstdint>
#include <string>

namespace fl {

class PacingClock {
  public:
    virtual ~PacingClock() = default;
    virtual double Now() = 0;  // seconds on a steady clock
    virtual void SleepUntil(double seconds) = 0;
};

// The process's steady clock and the thread's sleep.
PacingClock& SteadyPacingClock();

class FramePacer {
  public:
    // refreshHz <= 0: unknown, paced at 60 Hz.
    FramePacer(PacingClock& clock, double refreshHz);

    // The loop starts (or comes back from a wait): the next frame may be shown at once.
    void Restart();
    // A frame was shown (or kept on screen); sleeps out what is left of its refresh.
    void FrameDone();

    double refreshHz() const { return refreshHz_; }
    int64_t frames() const { return frames_; }
    int64_t sleptFrames() const { return slept_; }
    // What --stats prints: the refresh, and whether the display's swap or the loop's sleep held the pace.
    std::string Summary() const;

  private:
    PacingClock& clock_;
    double refreshHz_;
    double period_;
    double lastShown_ = -1;
    int64_t frames_ = 0;
    int64_t slept_ = 0;
};

}  // namespace fl
