#pragma once
// Small file helpers over std::filesystem that report failure by return value and
// never throw; every save of the game goes through write_atomic.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// File modes for new files: readable by every local user, or by the owner only.
constexpr unsigned kModeShared = 0644;
constexpr unsigned kModeOwnerOnly = 0600;

// nullopt when the file is missing or unreadable.
std::optional<std::string> read_text(const std::string& path);
bool write_text(const std::string& path, std::string_view text);
// Writes path.tmp (path + `tmp_suffix`), flushes and fsyncs it, then renames it over path.
// On failure a warning is logged, false returned and the old file left as it was. The file
// is born with `mode` (less the umask), so a private file is never readable by others, not
// even for a moment. Two writers of one path at once each need a suffix of their own.
bool write_atomic(const std::string& path, std::string_view text, unsigned mode = kModeShared,
                  std::string_view tmp_suffix = ".tmp");
// Writes a new file at path (replacing one there) and fsyncs it; on failure a warning is
// logged and nothing is left at path.
bool write_synced(const std::string& path, std::string_view text, unsigned mode = kModeShared);
// `mode` applies when the file is created.
bool append_text(const std::string& path, std::string_view text, unsigned mode = kModeShared);
// mkdir -p; true when the folder exists afterwards.
bool make_dirs(const std::string& path);
// mkdir -p, then the folder itself (new or old) is opened to its owner only (0700).
bool make_private_dir(const std::string& path);
bool file_exists(const std::string& path);
bool copy_file(const std::string& from, const std::string& to);
bool rename_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);
// Renames path to "<path><tag>", or to "<path><tag>.N" with the first N whose name is free,
// never replacing a file that is there. The new path; "" when it could not be moved.
std::string move_aside(const std::string& path, std::string_view tag);
// Entry names (not paths) of a folder, sorted; empty when it cannot be read.
std::vector<std::string> list_dir(const std::string& path);
std::string absolute_path(const std::string& path);

// A fresh folder under the system's temporary folder, removed with everything in it when
// this ends; path() is empty when it could not be made.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace engine
