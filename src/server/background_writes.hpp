#pragma once
// Whole files written on a thread of their own.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/file_step.hpp"

namespace tavri {

// Writes whole files (each replaced atomically and synced) off the caller's thread, so
// the server's frame never waits for the disk. The newest text queued for a path replaces
// an older one not yet written, and until a path's text is on disk `latest` hands it out,
// so a reader on the caller's side always sees what was last written. A text that could
// not be written stays queued and is tried again. `settle` brings one path's file up to
// date before the caller touches the file itself (a rename, or a write it must check).
// A step of several files (all or none, carried out by the step runner) goes the same way:
// its texts are what `latest` hands out until it is done, and the caller hears whether it
// happened from `deliver`.
class BackgroundWrites {
public:
    // The temporary file of a write in progress is the path followed by this.
    static constexpr const char* TMP_SUFFIX = ".bg.tmp";

    explicit BackgroundWrites(unsigned mode);
    ~BackgroundWrites();  // what is still queued is written before the object goes
    BackgroundWrites(const BackgroundWrites&) = delete;
    BackgroundWrites& operator=(const BackgroundWrites&) = delete;

    void write(const std::string& path, std::string text);
    // The text queued or being written for `path`; none once the file holds it.
    std::optional<std::string> latest(const std::string& path) const;
    // Whether `latest` would hand out a text, without copying it.
    bool pending(const std::string& path) const;
    // Returns once nothing for `path` is queued or being written (what was queued is
    // written on the caller's thread); false when that write failed, the text staying queued.
    bool settle(const std::string& path);
    // The same for every path (and every step).
    bool settle_all();

    using StepRunner = std::function<bool(const FileStep&)>;
    // What carries out the steps given to `commit`; set before the first one.
    void run_steps_with(StepRunner runner);
    // Carries out `step` on the thread after everything queued before it. Its texts
    // supersede what was queued for their paths (they were made from what `latest` gave).
    // `done` gets whether the step happened, on the caller's thread, in `deliver`.
    void commit(FileStep step, std::function<void(bool)> done);
    // Runs the `done` of every step carried out since the last call.
    void deliver();
    // Returns once no step is queued or being carried out.
    void settle_steps();

private:
    struct Step {
        FileStep step;
        std::function<void(bool)> done;
    };
    void run();
    // Whether a queued or running step writes or moves `path`; under the lock.
    bool step_holds(const std::string& path) const;
    const std::string* step_text(const std::string& path) const;
    bool write_now(const std::string& path, const std::string& text) const;
    void keep_failed(const std::string& path, const std::string& text);

    mutable std::mutex mu_;
    std::condition_variable wake_, idle_;
    std::map<std::string, std::string> queued_;
    std::string busy_path_, busy_text_;  // the write on the thread right now
    bool busy_ = false;
    bool stop_ = false;
    std::deque<Step> steps_;
    std::optional<Step> running_;  // the step being carried out right now
    std::vector<std::pair<std::function<void(bool)>, bool>> finished_;
    StepRunner runner_;
    unsigned mode_;
    std::thread thread_;
};

}  // namespace tavri
