#include "server/background_writes.hpp"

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
    if (auto it = queued_.find(path); it != queued_.end()) return it->second;
    if (busy_ && busy_path_ == path) return busy_text_;
    return std::nullopt;
}

bool BackgroundWrites::pending(const std::string& path) const {
    std::lock_guard lock(mu_);
    return queued_.count(path) > 0 || (busy_ && busy_path_ == path);
}

bool BackgroundWrites::settle(const std::string& path) {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [&] { return !busy_ || busy_path_ != path; });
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
    idle_.wait(lock, [&] { return !busy_; });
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

void BackgroundWrites::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queued_.empty(); });
        // Whatever is left when the object goes is written by its destructor.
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
