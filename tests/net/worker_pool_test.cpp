// The pool that shares out a batch of independent jobs: every job runs once, the batch
// is over when run() returns, failures and shutdown leave nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "net/worker_pool.hpp"

namespace tavri {
namespace {

// Each case builds its own pool, counts the runs per job and compares a value derived from the
// index, so a skipped, repeated or misplaced job shows up under its own number.
TEST(WorkerPool, EveryJobRunsOnceAndItsResultIsThereWhenRunReturns) {
    struct Case {
        unsigned threads;
        size_t count, grain;
    };
    // The shapes cover an empty batch, a batch smaller than its grain (3 jobs, grain 16) and ones
    // the grain does not divide: 7 jobs by 2 leave 1 over, 1000 by 16 leave 8.
    const Case cases[] = {{1, 0, 1}, {1, 7, 1}, {4, 1, 1}, {4, 3, 16}, {4, 1000, 1}, {4, 1000, 16}, {3, 7, 2}, {8, 64, 1}};
    for (const Case& c : cases) {
        WorkerPool pool(c.threads);
        EXPECT_EQ(pool.threads(), c.threads);
        // Plain (not atomic) results: only run()'s hand-back makes them safe to read.
        std::vector<size_t> result(c.count, 0);
        std::vector<std::atomic<int>> runs(c.count);
        pool.run(c.count, [&](size_t i) {
            // Atomic, so that two threads wrongly running the same job would still add up to 2
            // instead of racing.
            runs[i].fetch_add(1);
            result[i] = i * i + 1;
        }, c.grain);
        for (size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << c.threads << " threads, job " << i << " of " << c.count;
            EXPECT_EQ(result[i], i * i + 1) << c.threads << " threads, job " << i << " of " << c.count;
        }
    }
}

TEST(WorkerPool, ResultsGoOnInNumberOrderOnTheCallerEachAfterItsJob) {
    struct Case {
        unsigned threads;
        size_t count, grain;
    };
    const Case cases[] = {{1, 5, 1}, {4, 2, 16}, {4, 1000, 1}, {4, 1000, 16}, {3, 31, 2}};
    const std::thread::id caller = std::this_thread::get_id();
    for (const Case& c : cases) {
        WorkerPool pool(c.threads);
        std::vector<size_t> result(c.count, 0);
        std::vector<size_t> handed;  // what each `then` found, in the order they ran
        // This flag and `handed` have no lock: that holds only while every `then` runs on one
        // thread, which the id comparison checks.
        bool on_caller = true;
        pool.run_in_order(
            c.count, [&](size_t i) { result[i] = 3 * i + 2; },
            [&](size_t i) {
                on_caller = on_caller && std::this_thread::get_id() == caller;
                handed.push_back(i);
                // Reading the plain result here needs job i to be finished and its write visible
                // to this thread. Three jobs would give 0, 2, 1, 5, 2, 8.
                handed.push_back(result[i]);
            },
            c.grain);
        std::vector<size_t> want;
        for (size_t i = 0; i < c.count; ++i) {
            want.push_back(i);
            want.push_back(3 * i + 2);
        }
        EXPECT_EQ(handed, want) << c.threads << " threads, " << c.count << " jobs";
        EXPECT_TRUE(on_caller);
    }
}

TEST(WorkerPool, ManyBatchesInARowEachRunWhole) {
    // Batches one after the other, as every frame does: a helper that woke late for one
    // batch must never run a job of it once the next has begun, nor miss the next.
    WorkerPool pool(4);
    std::vector<int> seen(64);
    for (int batch = 1; batch <= 2000; ++batch) {
        // The size changes with every batch, from 1 to 64: batch 63 has 64 jobs and batch 64 has
        // just one.
        const size_t count = 1 + static_cast<size_t>(batch) % seen.size();
        // Each batch writes its own number, so `seen` needs no clearing: an entry left by an
        // earlier batch never equals the current one.
        const auto job = [&](size_t i) { seen[i] = batch; };
        size_t handed = 0;
        // Odd batches use run() and even ones run_in_order(), so the two kinds alternate on the
        // same helpers. `handed` reaches `count` only if each `then` finds its job's write.
        if (batch % 2) pool.run(count, job, 1);
        else pool.run_in_order(count, job, [&](size_t i) { handed += seen[i] == batch; }, 1);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], batch) << "job " << i;
        if (batch % 2 == 0) {
            ASSERT_EQ(handed, count);
        }
    }
}

TEST(WorkerPool, JobsRunSideBySideAndSmallBatchesStayOnTheCaller) {
    WorkerPool pool(4);
    const std::thread::id caller = std::this_thread::get_id();
    // Four jobs that each wait for all four to have begun: only four threads at once finish.
    std::mutex mu;
    std::condition_variable cv;
    int inside = 0;
    bool all_met = true;
    std::set<std::thread::id> ran_on;
    pool.run(4, [&](size_t) {
        std::unique_lock<std::mutex> lock(mu);
        ran_on.insert(std::this_thread::get_id());
        ++inside;
        cv.notify_all();
        // The wait releases `mu`, letting the other jobs in. `inside` never falls, so a thread
        // that wakes late still sees 4. The time limit turns missing parallelism into a failed
        // check instead of a hang.
        if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return inside == 4; })) all_met = false;
    }, 1);
    EXPECT_TRUE(all_met);
    // The caller counts as one of the pool's four threads, so three helpers join it.
    EXPECT_EQ(ran_on.size(), 4u);
    EXPECT_TRUE(ran_on.contains(caller));

    // Fewer jobs than one grain wake no helper.
    ran_on.clear();
    pool.run(10, [&](size_t) {
        std::lock_guard<std::mutex> lock(mu);
        ran_on.insert(std::this_thread::get_id());
    }, 16);
    EXPECT_EQ(ran_on, std::set<std::thread::id>{caller});
}

TEST(WorkerPool, AFailureStopsNoOtherJobAndReachesTheCaller) {
    struct Case {
        unsigned threads;
        bool ordered, then_throws;
    };
    // Unordered cases never set `then_throws`, because run() takes no `then`.
    for (const Case c : {Case{1, false, false}, Case{4, false, false}, Case{1, true, false}, Case{4, true, false},
                         Case{1, true, true}, Case{4, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.threads << " threads, ordered " << c.ordered << ", then throws "
                                          << c.then_throws);
        WorkerPool pool(c.threads);
        std::vector<std::atomic<int>> runs(300), handed(300);
        const auto job = [&](size_t i) {
            runs[i].fetch_add(1);
            // Jobs 3, 10, 17 and so on up to 297 throw, 43 of the 300, yet the caller catches a
            // single exception.
            if (!c.then_throws && i % 7 == 3) throw std::runtime_error("job failed");
        };
        const auto then = [&](size_t i) {
            handed[i].fetch_add(1);
            if (c.then_throws && i % 7 == 3) throw std::runtime_error("job failed");
        };
        try {
            if (c.ordered) pool.run_in_order(runs.size(), job, then, 1);
            else pool.run(runs.size(), job, 1);
            ADD_FAILURE() << "the failure was not passed on";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "job failed");
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "job " << i;
            // In ordered batches `then` runs even for a job that threw: with `then_throws` false,
            // job 3 fails and is still handed on once.
            EXPECT_EQ(handed[i].load(), c.ordered ? 1 : 0) << "job " << i;
        }
        // The next batch runs as if nothing had happened.
        std::atomic<int> later{0};
        EXPECT_NO_THROW(pool.run(100, [&](size_t) { later.fetch_add(1); }, 1));
        EXPECT_EQ(later.load(), 100);
    }
}

TEST(WorkerPool, EachHelperEndsWithItsEndStepWhenThePoolGoes) {
    struct Case {
        unsigned threads;
        bool ran_a_batch;
    };
    for (const Case c : {Case{1, true}, Case{4, false}, Case{4, true}, Case{6, true}}) {
        // These outlive the inner block because the end steps use them while the pool is being
        // destroyed.
        std::atomic<int> ended{0};
        std::set<std::thread::id> ends;
        std::mutex mu;
        {
            WorkerPool pool(c.threads, [&] {
                ended.fetch_add(1);
                std::lock_guard<std::mutex> lock(mu);
                ends.insert(std::this_thread::get_id());
            });
            // Without a batch the helpers have never had a job, and their end steps must run all
            // the same.
            if (c.ran_a_batch) pool.run(50, [](size_t) {}, 1);
        }
        // The caller is no helper, so 4 threads give 3 end steps and a pool of 1 gives none.
        EXPECT_EQ(ended.load(), static_cast<int>(c.threads) - 1) << c.threads << " threads";
        EXPECT_EQ(ends.size(), c.threads - 1);
        EXPECT_FALSE(ends.contains(std::this_thread::get_id()));
    }
}

TEST(WorkerPool, FittingTakesTheMachineUpToTheCap) {
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(WorkerPool::fitting(0), 1u);
    EXPECT_EQ(WorkerPool::fitting(1), 1u);
    // A machine with 2 hardware threads gives 2, one with 16 gives 4.
    EXPECT_EQ(WorkerPool::fitting(4), std::min(machine, 4u));
    // Holds as long as the machine has no more than 1000 hardware threads.
    EXPECT_EQ(WorkerPool::fitting(1000), machine);
}

}  // namespace
}  // namespace tavri
