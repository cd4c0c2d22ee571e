/*
 * Runs a batch of numbered jobs on sleeping helper threads and the caller, giving the numbers out
 * through one atomic counter. run_in_order() publishes the batch under mu_, wakes helpers, works
 * beside them and returns only when all who joined have left, so the batch fields can be used
 * again.
 */
#include "net/worker_pool.hpp"

#include <algorithm>
#include <utility>

namespace tavri {

unsigned WorkerPool::fitting(unsigned cap) {
    // hardware_concurrency() may answer 0, which counts as one thread.
    const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(machine, 1u, std::max(1u, cap));
}

WorkerPool::WorkerPool(unsigned threads, std::function<void()> at_thread_end)
    : at_thread_end_(std::move(at_thread_end)) {
    // Starts at 1 because the caller is a thread too: 4 makes three helpers, 0 or 1 makes none.
    for (unsigned i = 1; i < threads; ++i)
        helpers_.emplace_back([this] {
            serve();
            if (at_thread_end_) at_thread_end_();
        });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : helpers_) t.join();
}

void WorkerPool::serve() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        // Comparing batch_ with seen keeps a helper from joining the same batch twice.
        wake_.wait(lock, [&] { return quit_ || (batch_ != seen && wanted_ > 0); });
        if (quit_) return;
        seen = batch_;
        --wanted_;
        ++inside_;
        lock.unlock();
        take_jobs();
        lock.lock();
        if (--inside_ == 0) all_out_.notify_one();
    }
}

void WorkerPool::fail(std::exception_ptr e) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!error_) error_ = std::move(e);
}

bool WorkerPool::take_one() {
    const size_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= count_) return false;
    try {
        (*job_)(i);
    } catch (...) {
        fail(std::current_exception());
    }
    // Set after a throw as well, or the caller would wait for this job forever. The release pairs
    // with the acquire in run_in_order(), so then(i) sees what the job wrote.
    done_[i].store(true, std::memory_order_release);
    return true;
}

void WorkerPool::take_jobs() {
    while (take_one()) {
    }
}

void WorkerPool::run(size_t count, const std::function<void(size_t)>& job, size_t grain) {
    run_in_order(count, job, {}, grain);
}

void WorkerPool::run_in_order(size_t count, const std::function<void(size_t)>& job,
                              const std::function<void(size_t)>& then, size_t grain) {
    if (count == 0) return;
    const size_t worth = count / std::max<size_t>(1, grain);
    // The caller is one of the threads worth having: at grain 4, 10 jobs are worth two, so one
    // helper; 7 jobs run inline.
    const size_t helpers = std::min(helpers_.size(), worth > 0 ? worth - 1 : 0);
    if (helpers == 0) {
        std::exception_ptr first;
        const auto guarded = [&first](const std::function<void(size_t)>& fn, size_t i) {
            try {
                fn(i);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        };
        for (size_t i = 0; i < count; ++i) {
            guarded(job, i);
            if (then) guarded(then, i);
        }
        if (first) std::rethrow_exception(first);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (done_size_ < count) {
            done_ = std::make_unique<std::atomic<bool>[]>(count);
            done_size_ = count;
        }
        for (size_t i = 0; i < count; ++i) done_[i].store(false, std::memory_order_relaxed);
        job_ = &job;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        error_ = nullptr;
        wanted_ = helpers;
        // The caller counts itself, so helpers leaving early cannot bring inside_ to 0 while it
        // still works.
        inside_ = 1;
        ++batch_;
    }
    wake_.notify_all();
    if (then) {
        for (size_t k = 0; k < count; ++k) {
            // Waiting on a helper's job: better to do one of the later ones meanwhile.
            while (!done_[k].load(std::memory_order_acquire))
                if (!take_one()) std::this_thread::yield();
            try {
                then(k);
            } catch (...) {
                fail(std::current_exception());
            }
        }
    } else {
        take_jobs();
    }
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(mu_);
        // Closed: a helper that wakes only now finds nothing to join, and `job` may go.
        wanted_ = 0;
        --inside_;
        // A helper may still be inside take_one(), reading job_ and count_, so both are cleared
        // only after the last one has left.
        all_out_.wait(lock, [this] { return inside_ == 0; });
        job_ = nullptr;
        count_ = 0;
        error = std::exchange(error_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace tavri
