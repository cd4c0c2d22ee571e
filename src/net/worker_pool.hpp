#pragma once
// A few threads that share out one batch of independent jobs and hand back when all are done.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tavri {

// run() gives each of the job numbers 0..count-1 to exactly one thread, the caller's
// among them, and returns once every job has ended: for work the caller needs finished
// before it goes on that splits into pieces touching nothing of each other. Jobs go out
// one at a time, so which thread runs a job is not known, and a job must not depend on
// another job of the same batch; whatever a job writes is seen by the caller after run().
// run_in_order() also hands each job's result on, on the caller, in number order while
// later jobs still run. With one thread everything runs inline. One caller thread at a
// time; never from a job.
class WorkerPool {
public:
    // The threads the machine has, the caller's included, at most `cap` (at least 1).
    static unsigned fitting(unsigned cap);

    // `threads` counts the caller's; `at_thread_end` runs on each helper thread as it ends,
    // for per-thread state a library frees only when asked from that thread.
    explicit WorkerPool(unsigned threads, std::function<void()> at_thread_end = {});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threads() const { return static_cast<unsigned>(helpers_.size()) + 1; }

    // `grain`: the fewest jobs worth waking one more thread for, so a small batch is not
    // slowed down by the waking. A job that throws does not stop the others; the first
    // exception is rethrown here once every job has ended.
    void run(size_t count, const std::function<void(size_t)>& job, size_t grain = 1);
    // As run(), and `then(i)` runs on the caller once job i and every `then` before it have
    // ended; while the next job is not done yet the caller runs jobs of its own. A `then`
    // that throws stops nothing either.
    void run_in_order(size_t count, const std::function<void(size_t)>& job, const std::function<void(size_t)>& then,
                      size_t grain = 1);

private:
    void serve();
    void take_jobs();
    bool take_one();
    void fail(std::exception_ptr e);

    std::mutex mu_;
    std::condition_variable wake_, all_out_;
    std::vector<std::thread> helpers_;
    std::function<void()> at_thread_end_;
    // The batch under way; helpers join it while it is open and they are wanted.
    const std::function<void(size_t)>* job_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    std::unique_ptr<std::atomic<bool>[]> done_;  // per job of the batch: it has ended
    size_t done_size_ = 0;
    uint64_t batch_ = 0;
    size_t wanted_ = 0;  // helpers that may still join
    size_t inside_ = 0;  // threads still running jobs of this batch
    std::exception_ptr error_;
    bool quit_ = false;
};

}  // namespace tavri
