#pragma once
// What tells that the files of a folder were written since they were last looked at.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A file of a folder with its modification time (nanoseconds since 1970) and size.
struct FileStamp {
    std::string name;
    int64_t mtime_ns = 0;
    uint64_t size = 0;
};

// The folder's regular files (links followed), in no order, each with one stat relative to
// the open folder: cheap enough to list thousands every minute. None when it cannot be opened.
std::optional<std::vector<FileStamp>> list_file_stamps(const std::string& path);

}  // namespace engine
