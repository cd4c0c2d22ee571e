/*
 * Compares two folders in three passes and changes only what disagrees. The first pass loads every
 * character file and records which accounts list it; the second walks each account's list,
 * keeping, renaming or dropping entries and marking the files it claims; the third moves the
 * unclaimed files aside. The order matters: adoption needs the complete listed_by sets, and the
 * last pass needs every claim made.
 */
#include "server/char_repair.hpp"

#include <map>
#include <set>

#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "server/accounts.hpp"
#include "server/deleted_chars.hpp"
#include "server/log_text.hpp"
#include "server/name_rules.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr std::string_view kJson = ".json";

// The stem of "<stem>.json", or empty for any other file.
std::string json_stem(const std::string& file) {
    // A file named just ".json" has no stem and is refused; "budi.json" gives "budi".
    if (file.size() <= kJson.size() || file.compare(file.size() - kJson.size(), kJson.size(), kJson) != 0) return {};
    return file.substr(0, file.size() - kJson.size());
}

// What the passes learn about one character file; rec stays null when the file did not parse to an
// object.
struct CharFile {
    Json rec;
    bool readable = false;
    std::string owner;
    std::set<std::string> listed_by;
    bool claimed = false;
};

}  // namespace

CharRepair::CharRepair(const Accounts& accounts, std::string char_dir)
    : accounts_(accounts), char_dir_(std::move(char_dir)) {}

CharRepair::Report CharRepair::run(int64_t now) {
    Report rep;
    std::map<std::string, CharFile> files;  // by file stem
    for (const std::string& f : engine::list_dir(char_dir_)) {
        const std::string stem = json_stem(f);
        // Skips files whose stem is not already in the form char_file_stem gives, since no account
        // entry could ever lead to them and they would be taken for lost.
        if (stem.empty() || NameRules::char_file_stem(stem) != stem) continue;
        CharFile cf;
        auto j = engine::load_json_file(char_dir_ + "/" + f);
        cf.readable = j && j->is_object();
        if (cf.readable) {
            cf.rec = std::move(*j);
            cf.owner = engine::json_str(cf.rec, "owner", "");
        }
        files.emplace(stem, std::move(cf));
    }

    std::map<std::string, Json> accs;
    std::set<std::string> unreadable;  // their characters are left alone: we cannot tell what they list
    for (const std::string& f : engine::list_dir(accounts_.dir())) {
        const std::string user = json_stem(f);
        if (!Accounts::valid_user(user)) continue;
        Json a = accounts_.load_acc(user);
        if (a.empty()) {
            unreadable.insert(user);
            continue;
        }
        for (const Json& e : engine::json_array(a, "chars")) {
            if (!e.is_string()) continue;
            auto it = files.find(NameRules::char_file_stem(e.get<std::string>()));
            // A set of users, so an account naming the same character twice still counts as one
            // lister.
            if (it != files.end()) it->second.listed_by.insert(user);
        }
        accs.emplace(user, std::move(a));
    }

    for (auto& [user, a] : accs) {
        Json kept = Json::array();
        std::set<std::string> seen;
        bool changed = false;
        for (const Json& e : engine::json_array(a, "chars")) {
            std::string name = e.is_string() ? e.get<std::string>() : std::string();
            const std::string stem = NameRules::char_file_stem(name);
            // A stem already kept for this account is treated as having no file, so a second entry
            // for the same character is dropped.
            auto it = stem.empty() || seen.count(stem) ? files.end() : files.find(stem);
            bool own = it != files.end();
            // A listed file that cannot be parsed is kept and claimed without an owner check, so
            // damage to its text does not cost the account its entry.
            if (own && it->second.readable) {
                CharFile& cf = it->second;
                if (cf.owner.empty() && cf.listed_by.size() == 1) {
                    cf.rec["owner"] = user;
                    // cf.owner is set only once the file is written. After a failed write it stays
                    // empty, the entry is still kept, and the next run can try again.
                    if (engine::write_atomic(char_dir_ + "/" + stem + ".json", engine::dump_compact(cf.rec),
                                             engine::kModeOwnerOnly)) {
                        cf.owner = user;
                        ++rep.adopted;
                    }
                }
                // An owner-less file listed by several accounts stays for the admin to settle.
                own = cf.owner == user || cf.owner.empty();
                const std::string stored = engine::json_str(cf.rec, "name", "");
                // The record's spelling is taken only when it leads to the same file; any other
                // name would point the entry at a different character.
                if (own && stored != name && NameRules::char_file_stem(stored) == stem) {
                    name = stored;
                    changed = true;
                    ++rep.renamed;
                }
            }
            if (!own) {
                engine::log_print(
                    engine::format("[perbaikan] akun %s: %s dilepas dari daftar (file tidak ada atau milik akun lain)",
                                   {user, LogText::clean(name.empty() ? e.dump() : name)}));
                changed = true;
                ++rep.dropped;
                continue;
            }
            // Keeps the last pass from moving this file aside.
            it->second.claimed = true;
            seen.insert(stem);
            kept.push_back(name);
        }
        // Accounts that already agree with the folder are not rewritten.
        if (!changed) continue;
        a["chars"] = std::move(kept);
        accounts_.save_acc(a);
    }

    for (auto& [stem, cf] : files) {
        if (cf.claimed) continue;
        // With even one unreadable account, a file without an owner may be on its list, so it
        // stays. A file owned by a readable account that does not list it is still moved.
        if (!unreadable.empty() && (cf.owner.empty() || unreadable.count(cf.owner))) continue;
        const std::string path = char_dir_ + "/" + stem + ".json";
        const std::string aside = DeletedChars::free_aside_path(path, ".lost_", now);
        // A file that could not be moved keeps its place and is not counted in the report.
        if (!engine::rename_file(path, aside)) {
            engine::log_error("Gagal menulis " + aside);
            continue;
        }
        engine::log_print(engine::format("[perbaikan] karakter %s tidak tercatat di akun pemiliknya, dipindah ke %s",
                                         {stem, aside}));
        ++rep.moved_aside;
    }
    return rep;
}

}  // namespace tavri
