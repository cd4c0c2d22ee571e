/*
 * Keeps deleted character files in a list per owner, sorted by time and counter, and removes the
 * oldest beyond the limit. The constructor builds the lists from the folder; later copies count
 * only once added is told of them. Both routes use parse for the sort key and prune for the limit.
 */
#include "server/deleted_chars.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"

namespace tavri {

namespace {

constexpr std::string_view kTag = ".json.deleted_";

// The whole text must be a number: "12x" stops early and fails, as does a value too large for 64
// bits.
bool whole(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

DeletedChars::DeletedChars(std::string char_dir, size_t keep) : dir_(std::move(char_dir)), keep_(keep) {
    for (const std::string& f : engine::list_dir(dir_)) {
        Copy c;
        if (!parse(f, c)) continue;
        const std::string owner = engine::json_str(engine::load_json_object(dir_ + "/" + f), "owner", "");
        // A copy with no owner in it stays out of the index and is thus not pruned.
        if (!owner.empty()) by_owner_[owner].push_back(std::move(c));
    }
    for (auto& [owner, list] : by_owner_) {
        std::sort(list.begin(), list.end());
        prune(owner);
    }
}

std::string DeletedChars::free_aside_path(const std::string& path, std::string_view tag, int64_t now) {
    const std::string stem = path + std::string(tag) + std::to_string(now);
    std::string out = stem;
    for (int k = 2; engine::file_exists(out); ++k) out = stem + "_" + std::to_string(k);
    return out;
}

bool DeletedChars::parse(const std::string& file, Copy& out) {
    const size_t at = file.find(kTag);
    if (at == std::string::npos || at == 0) return false;
    std::string_view rest = std::string_view(file).substr(at + kTag.size());
    // For "a.json.deleted_500_2" this leads to t 500 and k 2. Without an underscore the substr
    // takes the whole rest and k keeps its 1.
    const size_t us = rest.find('_');
    if (!whole(rest.substr(0, us), out.t)) return false;
    if (us != std::string_view::npos && !whole(rest.substr(us + 1), out.k)) return false;
    out.file = file;
    return true;
}

void DeletedChars::added(const std::string& owner, const std::string& file_name) {
    Copy c;
    if (!parse(file_name, c)) return;
    auto& list = by_owner_[owner];
    // std::move is just a cast here, so upper_bound still sees c intact whichever argument is
    // evaluated first.
    list.insert(std::upper_bound(list.begin(), list.end(), c), std::move(c));
    prune(owner);
}

std::vector<std::string> DeletedChars::of(const std::string& owner) const {
    std::vector<std::string> out;
    auto it = by_owner_.find(owner);
    if (it != by_owner_.end())
        for (const Copy& c : it->second) out.push_back(c.file);
    return out;
}

void DeletedChars::prune(const std::string& owner) {
    auto& list = by_owner_[owner];
    while (list.size() > keep_) {
        const std::string path = dir_ + "/" + list.front().file;
        // A file already gone is no error. The entry leaves the list even when removal fails,
        // which lets the loop end.
        if (!engine::remove_file(path) && engine::file_exists(path)) engine::log_error("Gagal menghapus " + path);
        list.erase(list.begin());
    }
}

}  // namespace tavri
