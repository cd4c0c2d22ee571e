/*
 * Tests JobQueue, which runs submitted work on worker threads and hands its result to a second
 * function that runs inside poll() on the calling thread. pending() counts a job until that second
 * part is handed over, so the tests call wait_idle() for the work and then poll() for the results.
 * Counters touched by workers are atomic, while those touched in poll() are plain.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/job_queue.hpp"
#include "engine/core/log.hpp"

namespace {

using engine::JobQueue;

TEST(JobQueue, WorkRunsOnWorkersAndResultsOnTheCallersThread) {
    const auto main_id = std::this_thread::get_id();
    // With 0 threads the work runs on the caller's own thread, so off_main stays 0; with 1 or 4
    // all 50 jobs must run elsewhere.
    for (int threads : {0, 1, 4}) {
        JobQueue q(threads);
        std::set<int> got;
        std::atomic<int> off_main{0};
        for (int i = 0; i < 50; ++i) {
            q.submit<int>(
                [i, main_id, &off_main] {
                    if (std::this_thread::get_id() != main_id) ++off_main;
                    return i * i;
                },
                [&got, main_id](std::optional<int> r) {
                    EXPECT_EQ(std::this_thread::get_id(), main_id);
                    ASSERT_TRUE(r);
                    got.insert(*r);
                });
        }
        EXPECT_EQ(q.pending(), 50u);
        EXPECT_TRUE(got.empty());  // nothing reaches the main thread before poll()
        q.wait_idle();
        while (q.pending() > 0) {
            q.poll();
            std::this_thread::yield();
        }
        // The squares of 0 to 49 are all different, so a set of 50 means that no result was lost.
        EXPECT_EQ(got.size(), 50u) << threads << " threads";
        EXPECT_EQ(got.count(49 * 49), 1u);
        EXPECT_EQ(off_main.load(), threads == 0 ? 0 : 50);
    }
}

TEST(JobQueue, PollHandsOverAtMostTheAskedNumber) {
    JobQueue q(2);
    int done = 0;
    for (int i = 0; i < 5; ++i) q.submit([&done]() -> std::function<void()> { return [&done] { ++done; }; });
    q.wait_idle();
    EXPECT_EQ(q.poll(2), 2u);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(q.pending(), 3u);
    EXPECT_EQ(q.poll(), 3u);
    EXPECT_EQ(q.poll(), 0u);
}

TEST(JobQueue, FailingWorkIsReportedAndStillHandedOver) {
    for (int threads : {0, 2}) {
        JobQueue q(threads);
        engine::LogCapture log;
        // Starts with a value, so an empty optional at the end proves that the callback ran and
        // received nothing.
        std::optional<std::string> result{"unset"};
        q.submit<std::string>([]() -> std::string { throw std::runtime_error("corrupt png"); },
                              [&](std::optional<std::string> r) { result = std::move(r); });
        // A raw job that throws simply has no main-thread part.
        q.submit([]() -> std::function<void()> { throw 42; });
        q.wait_idle();
        while (q.pending() > 0) q.poll();
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(log.contains("corrupt png", engine::LogLevel::Error));
    }
}

TEST(JobQueue, MainThreadPartMaySubmitMoreWork) {
    JobQueue q(1);
    std::vector<int> chain;
    // The callback runs inside poll() and submits the next job from there: 0 gives 1, then 2, 3
    // and 4, where the chain stops. A queue that held a plain mutex during callbacks could
    // deadlock here.
    std::function<void(int)> step = [&](int n) {
        q.submit<int>([n] { return n + 1; },
                      [&](std::optional<int> r) {
                          chain.push_back(*r);
                          if (*r < 4) step(*r);
                      });
    };
    step(0);
    for (int spins = 0; spins < 10000 && chain.size() < 4; ++spins) {
        q.wait_idle();
        q.poll();
    }
    EXPECT_EQ(chain, (std::vector<int>{1, 2, 3, 4}));
}

TEST(JobQueue, WorkerExitHookRunsOncePerWorkerOnItsOwnThread) {
    const auto main_id = std::this_thread::get_id();
    // Declared outside the scope because the workers write to them while the queue is being
    // destroyed.
    std::atomic<int> exits{0}, on_main{0};
    {
        JobQueue q(3, [&] {
            ++exits;
            if (std::this_thread::get_id() == main_id) ++on_main;
        });
        q.submit([]() -> std::function<void()> { return {}; });
        q.wait_idle();
        EXPECT_EQ(exits.load(), 0);  // not before the queue ends
    }
    EXPECT_EQ(exits.load(), 3);
    EXPECT_EQ(on_main.load(), 0);
    JobQueue inline_queue(0, [&] { ++exits; });
    EXPECT_EQ(exits.load(), 3);
}

TEST(JobQueue, DestroyingWithQueuedWorkDropsItWithoutHanging) {
    std::atomic<int> ran{0};
    {
        JobQueue q(1);
        // One worker needs at least 200 ms for these, while the scope ends right after submitting,
        // so jobs are still queued when the destructor runs.
        for (int i = 0; i < 200; ++i)
            q.submit([&ran]() -> std::function<void()> {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++ran;
                return {};
            });
    }
    EXPECT_LT(ran.load(), 200);
}

}  // namespace
