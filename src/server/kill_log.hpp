#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/json.hpp"

namespace tavri {

// The dedicated server's record of player kills, server/pvp_kills.json: a list of
// KillRecords, oldest first, at most MAX. Read once at its first use and kept in memory;
// every kill rewrites the file whole (atomically, so a crash keeps the old list). A file
// that cannot be written keeps the kill in memory only.
class KillLog {
public:
    static constexpr size_t MAX = 1000;
    static constexpr size_t HISTORY = 12;

    explicit KillLog(std::string path) : path_(std::move(path)) {}

    void add(engine::Json record);
    // The kills and deaths of a character (any letter case), newest first, at most `limit`.
    engine::Json history(std::string_view name, size_t limit = HISTORY);
    // The fame a character earned by its kills.
    int64_t fame_of(std::string_view name);
    const engine::Json& entries();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    engine::Json list_;
    bool loaded_ = false;
};

}  // namespace tavri
