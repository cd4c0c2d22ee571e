#include "server/background_writes.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/files.hpp"

namespace tavri {

namespace {
// A failed write waits this long before its next try: a full disk is not hammered.
constexpr auto RETRY_PAUSE = std::chrono::seconds(1);
}  // namespace

BackgroundWrites::BackgroundWrites(unsigned mode) : mode_(mode), thread_([this] { run(); }) {}

BackgroundWrites::~BackgroundWrites() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    settle_all();
}

bool BackgroundWrites::write_now(const std::string& path, const std::string& text) const {
    // Never the ".tmp" of the caller's own writes: the two would tear each other's files.
    return engine::write_atomic(path, text, mode_, TMP_SUFFIX);
}

void BackgroundWrites::write(const std::string& path, std::string text) {
    {
        std::lock_guard lock(mu_);
        queued_[path] = std::move(text);
    }
    wake_.notify_one();
}

std::optional<std::string> BackgroundWrites::latest(const std::string& path) const {
    std::lock_guard lock(mu_);
    // A text queued is newer than any step's: a step's texts drop what was queued before it.
    if (auto it = queued_.find(path); it != queued_.end()) return it->second;
    if (const std::string* text = step_text(path)) return *text;
    if (busy_ && busy_path_ == path) return busy_text_;
    return std::nullopt;
}

bool BackgroundWrites::pending(const std::string& path) const {
    std::lock_guard lock(mu_);
    return queued_.count(path) > 0 || step_holds(path) || (busy_ && busy_path_ == path);
}

bool BackgroundWrites::step_holds(const std::string& path) const {
    const auto holds = [&path](const Step& s) {
        for (const FileStep::Op& op : s.step.ops())
            if (op.path == path || (op.move && op.data == path)) return true;
        return false;
    };
    if (running_ && holds(*running_)) return true;
    return std::any_of(steps_.begin(), steps_.end(), holds);
}

const std::string* BackgroundWrites::step_text(const std::string& path) const {
    const auto text_in = [&path](const Step& s) -> const std::string* {
        const std::string* found = nullptr;
        for (const FileStep::Op& op : s.step.ops())
            if (!op.move && op.path == path) found = &op.data;
        return found;
    };
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
        if (const std::string* t = text_in(*it)) return t;
    return running_ ? text_in(*running_) : nullptr;
}

bool BackgroundWrites::settle(const std::string& path) {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [&] { return (!busy_ || busy_path_ != path) && !step_holds(path); });
    auto it = queued_.find(path);
    if (it == queued_.end()) return true;
    const std::string text = std::move(it->second);
    queued_.erase(it);
    // Not queued and not busy: the thread leaves this path alone while it is written here.
    lock.unlock();
    if (write_now(path, text)) return true;
    keep_failed(path, text);
    return false;
}

void BackgroundWrites::keep_failed(const std::string& path, const std::string& text) {
    {
        std::lock_guard lock(mu_);
        queued_.emplace(path, text);  // a newer text queued meanwhile stays
    }
    wake_.notify_one();
}

bool BackgroundWrites::settle_all() {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [&] { return !busy_ && steps_.empty() && !running_; });
    std::map<std::string, std::string> rest;
    rest.swap(queued_);
    lock.unlock();
    bool ok = true;
    for (const auto& [path, text] : rest) {
        if (write_now(path, text)) continue;
        ok = false;
        keep_failed(path, text);
    }
    return ok;
}

void BackgroundWrites::run_steps_with(StepRunner runner) {
    std::lock_guard lock(mu_);
    runner_ = std::move(runner);
}

void BackgroundWrites::commit(FileStep step, std::function<void(bool)> done) {
    // A file moved must first hold what was queued for it.
    for (const FileStep::Op& op : step.ops())
        if (op.move) {
            settle(op.path);
            settle(op.data);
        }
    {
        std::lock_guard lock(mu_);
        for (const FileStep::Op& op : step.ops())
            if (!op.move) queued_.erase(op.path);
        steps_.push_back({std::move(step), std::move(done)});
    }
    wake_.notify_one();
}

void BackgroundWrites::deliver() {
    std::vector<std::pair<std::function<void(bool)>, bool>> due;
    {
        std::lock_guard lock(mu_);
        due.swap(finished_);
    }
    for (auto& [done, ok] : due)
        if (done) done(ok);
}

void BackgroundWrites::settle_steps() {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [&] { return steps_.empty() && !running_; });
}

void BackgroundWrites::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queued_.empty() || !steps_.empty(); });
        // Steps before the texts queued: those were queued after them (see `commit`).
        if (!steps_.empty()) {
            running_ = std::move(steps_.front());
            steps_.pop_front();
            const StepRunner runner = runner_;
            lock.unlock();
            const bool ok = runner && runner(running_->step);
            lock.lock();
            finished_.emplace_back(std::move(running_->done), ok);
            running_.reset();
            idle_.notify_all();
            continue;
        }
        // Whatever text is left when the object goes is written by its destructor.
        if (stop_) return;
        auto it = queued_.begin();
        busy_path_ = it->first;
        busy_text_ = std::move(it->second);
        queued_.erase(it);
        busy_ = true;
        lock.unlock();
        const bool ok = write_now(busy_path_, busy_text_);
        lock.lock();
        busy_ = false;
        // A newer text queued meanwhile supersedes the one that failed.
        const bool retry = !ok && !queued_.contains(busy_path_);
        if (retry) queued_.emplace(busy_path_, std::move(busy_text_));
        busy_path_.clear();
        busy_text_.clear();
        idle_.notify_all();
        if (retry) wake_.wait_for(lock, RETRY_PAUSE, [&] { return stop_; });
    }
}

}  // namespace tavri
