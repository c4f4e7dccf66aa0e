/*
 * Checks the parts that ad events pass through on their way to the game: a queue that carries work
 * to the thread that drains it, a scheduler for delayed tasks, and the masking of secrets. The
 * scheduler's clock moves by the time handed to Advance, so the tests count frames and do not
 * sleep. Real threads appear where the thread itself is under test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/ads/AdScheduler.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/ads/Secrets.h"
#include "platform/core/Log.h"

namespace fl::test {
namespace {

TEST(MainThreadQueue, WorkFromManyThreadsRunsOnTheDrainingThreadInPostOrder) {
    MainThreadQueue queue;
    std::vector<int> seen;
    std::vector<std::thread> posters;
    // Each value carries its thread and its place: 2057 is thread 2's post number 57. With i below
    // 1000, dividing and taking the remainder recover both.
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                queue.Post([&seen, t, i] { seen.push_back(t * 1000 + i); });
        });
    // Joining first makes the count exact: all 400 posts are in before the drain.
    for (auto& p : posters)
        p.join();
    EXPECT_EQ(queue.Drain(), 400u);
    ASSERT_EQ(seen.size(), 400u);
    // Starting at -1 lets a thread's first value, 0, pass the strict comparison.
    std::vector<int> last(4, -1);
    for (int v : seen) {
        EXPECT_GT(v % 1000, last[v / 1000]) << "one thread's work keeps its order";
        last[v / 1000] = v % 1000;
    }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsAndAThrowIsLogged) {
    Log::SetConsoleEnabled(false);
    LogCapture log;
    MainThreadQueue queue;
    int runs = 0;
    // The throwing task comes first, so the second one running shows that the drain went on; both
    // count towards the 2.
    queue.Post([&] { throw std::runtime_error("boom"); });
    queue.Post([&] {
        ++runs;
        queue.Post([&] { ++runs; });
    });
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pending(), 1u);
    queue.Drain();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "An ad event handler failed: boom"));
}

TEST(AdScheduler, TasksRunInTimeOrderAndWorkerTasksOffThisThread) {
    AdScheduler s;
    std::vector<std::string> order;
    std::thread::id worker;
    s.After(0.5f, [&] { order.push_back("b"); });
    s.After(0.2f, [&] {
        order.push_back("a");
        s.After(0.0f, [&] { order.push_back("a+"); });
    });
    s.After(
        0.5f, [&] { worker = std::this_thread::get_id(); }, RaiseOn::WorkerThread);
    for (int i = 0; i < 29; ++i)
        s.Advance(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a+"}));
    s.Advance(1.0f / 60);  // the 30th frame: 0.5 s
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a+", "b"}));
    // A default id means the task did not run. The id is read without a lock, so Advance must not
    // return before the worker task has finished.
    EXPECT_NE(worker, std::thread::id());
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(s.pending(), 0u);
}

TEST(Secrets, OnlyTheLastFourCharactersShow) {
    EXPECT_EQ(MaskSecret("0123456789abcdef0123456789abcdef0123456789abcdef"), "…cdef");
    EXPECT_EQ(MaskSecret("ca-app-pub-3940256099942544/1033173712"), "…3712");
    EXPECT_EQ(MaskSecret("short"), "…");
    EXPECT_EQ(MaskSecret(""), "…");
}

}  // namespace
}  // namespace fl::test
