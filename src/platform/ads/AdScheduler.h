#pragma once
// AdScheduler: the test networks' own clock. Network work (a load answering, an ad closing, an event raised
// late) is scheduled in seconds of real time and runs when AdsService advances the clock at the start of a
// frame, so headless runs on a fixed frame step repeat exactly. Tasks due at the same moment run in the order
// they were scheduled; a task may schedule more (due ones run in the same Advance).
//
// Work marked for the worker thread runs on a thread of its own while the frame thread waits for it, the way
// a real SDK raises its callbacks off the frame thread: whatever it calls must hand game work over to the
// frame thread (MainThreadQueue), yet the run stays deterministic. The browser build has no threads: there it
// runs on the frame thread.
#include <cstdint>
#include <functional>
#include <vector>

namespace fl {

enum class RaiseOn { FrameThread, WorkerThread };

class AdScheduler {
  public:
    void After(float seconds, std::function<void()> task, RaiseOn thread = RaiseOn::FrameThread);
    // Moves the clock on by `seconds` and runs every task that fell due, in time order.
    void Advance(float seconds);
    double now() const { return now_; }
    size_t pending() const { return tasks_.size(); }

    // Runs `work` on a worker thread now and returns when it has finished.
    static void RunOnWorker(const std::function<void()>& work);

  private:
    struct Task {
        double due;
        uint64_t order;
        std::function<void()> work;
        RaiseOn thread;
    };
    double now_ = 0.0;
    uint64_t nextOrder_ = 0;
    std::vector<Task> tasks_;
};

}  // namespace fl
