/*
 * Answers whether a character is due the welcome letter, and remembers in a config file that the
 * question was asked. Both lookups load the file afresh and build their entry through `key`, so
 * they agree on its spelling.
 */
#include "screens/modal/welcomed_file.hpp"

#include <algorithm>

#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

std::string WelcomedFile::key(std::string_view name, bool online) {
    std::string k = std::string(name) + "|" + (online ? "online" : "offline");
    std::replace(k.begin(), k.end(), '/', '_');
    return k;
}

std::string WelcomedFile::path() { return engine::user_path(FILE); }

bool WelcomedFile::seen(std::string_view name, bool online) {
    engine::ConfigFile f;
    f.load(path());
    return f.get_bool(SECTION, key(name, online), false);
}

bool WelcomedFile::first_check(std::string_view name, bool online, int64_t level, bool has_quests) {
    if (name.empty()) return false;
    engine::ConfigFile f;
    f.load(path());
    const std::string k = key(name, online);
    if (f.get_bool(SECTION, k, false)) return false;
    // Marked before the level is looked at, so a character turned down now is not asked about
    // again in this mode.
    f.set_bool(SECTION, k, true);
    // The folder has to exist before the file can be saved into it.
    engine::make_dirs(engine::user_dir());
    f.save(path());
    // Characters that have already played never get the letter, also in a new mode.
    return level <= 1 && !has_quests;
}

}  // namespace tavri
