/*
 * Moves each job from queue_ through a worker to finished_, and from there to whoever calls
 * poll(). The mutex guards the queues, the counters and the quit flag, and is released while a job
 * or its main-thread part runs. A job that throws is logged and still passes through finished_, so
 * the pending count stays right.
 */
#include "engine/core/job_queue.hpp"

#include <exception>

#include "engine/core/log.hpp"

namespace engine {

// Threads start in the constructor's body, when the members they use already exist.
JobQueue::JobQueue(int threads, std::function<void()> on_worker_exit) : on_worker_exit_(std::move(on_worker_exit)) {
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] {
            work();
            if (on_worker_exit_) on_worker_exit_();
        });
}

JobQueue::~JobQueue() {
    {
        // Set under the lock, or a worker about to wait could miss the flag and the wake-up, and
        // join() would hang.
        std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void JobQueue::report_failure() {
    try {
        // Rethrows the exception being handled, so this may be called only from within a catch
        // block.
        throw;
    } catch (const std::exception& e) {
        log_error(std::string("background job failed: ") + e.what());
    } catch (...) {
        log_error("background job failed");
    }
}

std::function<void()> JobQueue::run(Job& job) {
    try {
        return job();
    } catch (...) {
        report_failure();
        return {};
    }
}

void JobQueue::submit(Job job) {
    if (!job) return;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (quit_) return;
        queue_.push_back(std::move(job));
        ++pending_;
    }
    wake_.notify_one();
}

void JobQueue::work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        if (quit_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock as the pop, so wait_idle() cannot see an empty queue while
        // this job is uncounted.
        ++running_;
        lock.unlock();
        std::function<void()> then = run(job);
        job = nullptr;  // captured resources go on this thread, not under the lock
        lock.lock();
        --running_;
        // Pushed even when empty, because poll() lowers pending_ once per entry.
        finished_.push_back(std::move(then));
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

size_t JobQueue::poll(size_t max_items) {
    size_t ran = 0;
    while (max_items == 0 || ran < max_items) {
        std::function<void()> then;
        {
            std::unique_lock<std::mutex> lock(mu_);
            if (!finished_.empty()) {
                then = std::move(finished_.front());
                finished_.pop_front();
            } else if (workers_.empty() && !queue_.empty()) {
                Job job = std::move(queue_.front());
                queue_.pop_front();
                lock.unlock();
                then = run(job);
                lock.lock();
            } else {
                break;
            }
            // Lowered before `then` runs, so pending() called from inside it no longer counts this
            // job.
            --pending_;
        }
        // Outside the lock: a main-thread part may submit more work.
        if (then) then();
        ++ran;
    }
    return ran;
}

size_t JobQueue::pending() const {
    std::lock_guard<std::mutex> lock(mu_);
    return pending_;
}

void JobQueue::wait_idle() {
    std::unique_lock<std::mutex> lock(mu_);
    // Without workers nothing would empty the queue, and the wait could last forever.
    if (workers_.empty()) return;
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

}  // namespace engine
