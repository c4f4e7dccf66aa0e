#pragma once
// MainThreadQueue: hands work from any thread to the frame thread. Post may be called from any thread; Drain
// runs on the frame thread (AdsService drains at the start of every frame). A batch is what was posted before
// Drain began: work posted while draining runs in the next frame, so a handler that posts again cannot keep
// the frame from ending.
#include <functional>
#include <mutex>
#include <vector>

namespace fl {

class MainThreadQueue {
  public:
    void Post(std::function<void()> work);
    // Runs the waiting work in the order it was posted; returns how many ran.
    size_t Drain();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

}  // namespace fl
