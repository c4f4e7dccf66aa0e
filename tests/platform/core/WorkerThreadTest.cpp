// The native target's worker thread: the work runs off the calling thread, and letting the worker go asks
// the work to stop and waits for it, so that nothing the work touches can be freed under it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/Platform.h"

namespace fl {
namespace {

TEST(WorkerThread, RunsElsewhereAndIsStoppedAndJoinedWhenLetGo) {
    std::atomic<bool> started = false, returned = false;
    std::thread::id ranOn;
    auto worker = platform::WorkerThread::Start([&](std::stop_token stop) {
        ranOn = std::this_thread::get_id();
        started = true;
        while (!stop.stop_requested())
            std::this_thread::yield();
        returned = true;
    });
    ASSERT_TRUE(worker);
    while (!started)
        std::this_thread::yield();
    EXPECT_FALSE(returned);
    worker.reset();
    EXPECT_TRUE(returned);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace fl
