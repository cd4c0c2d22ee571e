#pragma once
// Background work for loading: jobs (decoding files and the like) run on worker threads,
// and what each job hands back runs on the main thread when it calls poll(), so game code
// stays single-threaded. With no worker threads every job runs inside poll() instead.
// Destroying the queue finishes the jobs already running and drops the rest.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

class JobQueue {
public:
    // A job's work: runs on a worker, returns what is to run on the main thread (or nothing).
    using Job = std::function<std::function<void()>()>;

    // `on_worker_exit` runs on each worker thread as it ends, for per-thread state a
    // library keeps and frees only when asked from that thread.
    explicit JobQueue(int threads = 2, std::function<void()> on_worker_exit = {});
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    void submit(Job job);
    // `work` runs on a worker; `done` runs on the main thread with its result, or with
    // nullopt when the work threw.
    template <class R>
    void submit(std::function<R()> work, std::function<void(std::optional<R>)> done) {
        submit([work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
            std::optional<R> result;
            try {
                result.emplace(work());
            } catch (...) {
                report_failure();
            }
            return [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); };
        });
    }

    // Runs up to `max_items` finished jobs' main-thread parts (0 = all); returns how many ran.
    size_t poll(size_t max_items = 0);
    // Jobs submitted and not yet handed over by poll().
    size_t pending() const;
    // Blocks until every submitted job's work has run (their main-thread parts still wait
    // for poll()). With no workers it returns at once.
    void wait_idle();
    int threads() const { return static_cast<int>(workers_.size()); }

private:
    static void report_failure();
    void work();
    std::function<void()> run(Job& job);

    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::deque<std::function<void()>> finished_;
    std::vector<std::thread> workers_;
    std::function<void()> on_worker_exit_;
    size_t running_ = 0;
    size_t pending_ = 0;
    bool quit_ = false;
};

}  // namespace engine
