#include "platform/ads/AdScheduler.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Platform.h"

namespace fl {

void AdScheduler::After(float seconds, std::function<void()> task, RaiseOn thread) {
    if (!task) return;
    tasks_.push_back({now_ + std::max(0.0f, seconds), nextOrder_++, std::move(task), thread});
}

void AdScheduler::Advance(float seconds) {
    now_ += std::max(0.0f, seconds);
    // Tiny tolerance: a latency of 0.5 s must fall due on the 30th frame of 1/60 s, not the 31st.
    const double horizon = now_ + 1e-6;
    for (;;) {
        auto due = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == tasks_.end() || due->due > horizon) return;
        Task task = std::move(*due);
        tasks_.erase(due);
        if (task.thread == RaiseOn::WorkerThread)
            RunOnWorker(task.work);
        else
            task.work();
    }
}

void AdScheduler::RunOnWorker(const std::function<void()>& work) {
    // An exception may not leave a thread (it would end the process): log it like a failed handler.
    auto guarded = [&work] {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("An ad network callback failed: ") + e.what());
        } catch (...) {
            Log::Error("An ad network callback failed.");
        }
    };
    // Joined when `worker` goes, before this returns. Without threads (the browser build) the frame thread
    // stands in for the SDK's.
    std::unique_ptr<platform::WorkerThread> worker =
        platform::WorkerThread::Start([&guarded](std::stop_token) { guarded(); });
    if (!worker) guarded();
}

}  // namespace fl
