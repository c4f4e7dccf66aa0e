#include "platform/app/FramePacer.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace fl {
namespace {

constexpr double kUnknownRefreshHz = 60.0;
// Display modes give whole hertz (59.94 reads as 60); half a hertz more covers the rounding.
constexpr double kRoundingHz = 0.5;
// Less than this left of the refresh is the swap's own jitter, not a swap that returned early.
constexpr double kSleepSlackSeconds = 0.0005;

class SteadyClock : public PacingClock {
  public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void SleepUntil(double seconds) override {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds))));
    }
};

}  // namespace

PacingClock& SteadyPacingClock() {
    static SteadyClock clock;
    return clock;
}

FramePacer::FramePacer(PacingClock& clock, double refreshHz)
    : clock_(clock),
      refreshHz_(refreshHz > 0 ? refreshHz : kUnknownRefreshHz),
      period_(1.0 / (refreshHz_ + kRoundingHz)) {}

void FramePacer::Restart() {
    lastShown_ = -1;
}

void FramePacer::FrameDone() {
    ++frames_;
    double now = clock_.Now();
    if (lastShown_ >= 0) {
        double due = lastShown_ + period_;
        if (due - now > kSleepSlackSeconds) {
            clock_.SleepUntil(due);
            ++slept_;
            now = clock_.Now();
        }
    }
    lastShown_ = now;
}

std::string FramePacer::Summary() const {
    char line[160];
    bool sleeping = slept_ * 2 > frames_;
    std::snprintf(line, sizeof line, "pacing: %.0f Hz refresh, held by %s (slept in %lld of %lld frames)",
                  refreshHz_, sleeping ? "the loop's sleep (the swap returned early)" : "the display's swap",
                  static_cast<long long>(slept_), static_cast<long long>(frames_));
    return line;
}

}  // namespace fl
