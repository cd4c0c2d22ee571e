#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "server/file_step.hpp"

namespace tavri {

// Makes a step that changes several files whole or absent across a crash at any instant.
// Each new text is first written and synced beside its file under a name of the step's
// own; then one small record listing the step is written atomically (the moment the step
// happens); then the texts are renamed over their files and the moves done; then the
// record goes. At start-up a record still there is finished (renames are repeatable:
// a text already in place has no temporary file left), and temporary files without a
// record are thrown away: that step never happened. Steps run one at a time and a step
// starts only once the one before is finished, so a temporary file is named by its file
// and its step alone. Paths in the record are relative to the folder the journal keeps,
// so a moved folder still recovers.
class CommitJournal {
public:
    using Json = engine::Json;
    static constexpr std::string_view TMP_MARK = ".commit-";

    // Every path of a step lies under `root`; the record is `record_path` (under it too);
    // `sweep` are the folders where temporary files of a step may be left. Recovers at once.
    CommitJournal(std::string root, std::string record_path, std::vector<std::string> sweep, unsigned mode);

    // Every change of the step, or none: false when it could not be made (a file could not
    // be written), with the reason on the console and nothing changed on disk.
    bool run(const FileStep& step);
    // The console lines of the start-up's recovery, one per interrupted step.
    const std::vector<std::string>& recovered() const { return recovered_; }

    // A record read back: the step's name and its operations with relative paths; none
    // when the text is no record this journal wrote.
    struct Record {
        std::string step;
        std::vector<FileStep::Op> ops;  // `data` of a write is empty
    };
    static std::optional<Record> read_record(std::string_view text);
    // A path that stays inside the root (relative, no "..", ".", empty or hidden trick)
    // and that no staged text could have.
    static bool safe_relative(std::string_view rel);
    // Where a step stages the new text of `path` before its record is written.
    static std::string staged_path(const std::string& path, std::string_view step);

private:
    std::string rel_of(const std::string& path) const;
    // Whether a step would write or move the record itself: finishing it would overwrite
    // the record that says what is left to finish.
    bool names_record(const Record& r) const;
    std::string tmp_of(const std::string& rel, const std::string& step) const;
    // Applies the record's operations that are still to do; false when one failed.
    bool finish(const Record& r);
    void recover();
    void sweep_strays();

    std::string root_, record_path_;
    std::string record_rel_;  // the record's own path under `root`, which no step may name
    std::vector<std::string> sweep_;
    unsigned mode_;
    std::optional<Record> unfinished_;  // committed, yet a rename failed: retried first
    std::vector<std::string> recovered_;
};

}  // namespace tavri
