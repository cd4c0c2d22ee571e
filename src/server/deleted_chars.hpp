#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavri {

// The copies that deleting a character leaves in the character folder
// ("<name>.json.deleted_<unix time>"), indexed by the account that owned
// them, so each account keeps only its newest few and a player who creates
// and deletes all day cannot fill the disk.
class DeletedChars {
public:
    // Reads the owner of every copy already in the folder.
    DeletedChars(std::string char_dir, size_t keep);

    // A path next to `path` named "<path><tag><now>", with "_2", "_3" ... added when an
    // earlier file of that second already holds it.
    static std::string free_aside_path(const std::string& path, std::string_view tag, int64_t now);

    // A copy just made for `owner`; the account's oldest beyond the limit are removed.
    void added(const std::string& owner, const std::string& file_name);
    // Copies of `owner` still on disk, oldest first (file names).
    std::vector<std::string> of(const std::string& owner) const;

private:
    struct Copy {
        int64_t t = 0;
        int64_t k = 1;  // same-second counter
        std::string file;
        bool operator<(const Copy& o) const { return t != o.t ? t < o.t : k < o.k; }
    };
    static bool parse(const std::string& file, Copy& out);
    void prune(const std::string& owner);

    std::string dir_;
    size_t keep_;
    std::map<std::string, std::vector<Copy>> by_owner_;  // each sorted oldest first
};

}  // namespace tavri
