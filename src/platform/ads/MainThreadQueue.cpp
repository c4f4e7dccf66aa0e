#include "platform/ads/MainThreadQueue.h"

#include <exception>
#include <utility>

#include "platform/core/Log.h"

namespace fl {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(work_);
    }
    for (auto& w : batch) {
        // One failing handler must not take the frame, or the rest of the batch, with it.
        try {
            w();
        } catch (const std::exception& e) {
            Log::Error(std::string("An ad event handler failed: ") + e.what());
        } catch (...) {
            Log::Error("An ad event handler failed.");
        }
    }
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

}  // namespace fl
