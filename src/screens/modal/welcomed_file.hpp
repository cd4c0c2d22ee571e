#pragma once
// The record of which characters have had their first-run welcome check, per mode:
// `welcomed.cfg` in the user folder, one section "seen" keyed "<name>|online" or
// "<name>|offline". A character is checked once per mode; a brand-new one (level 1, no
// quests) gets the welcome letter on that check, an older one is only marked. The settings
// writer quotes keys that could break a line, so any character name is stored safely.
#include <string>
#include <string_view>

namespace tavri {

class WelcomedFile {
public:
    static constexpr std::string_view FILE = "welcomed.cfg";
    static constexpr std::string_view SECTION = "seen";

    // "<name>|<mode>" with every "/" made "_".
    static std::string key(std::string_view name, bool online);
    static std::string path();

    // The first-run check: true when the letter should show. Marks the key (and writes the
    // file) whenever it was not marked yet, letter or not; nothing for an empty name.
    static bool first_check(std::string_view name, bool online, int64_t level, bool has_quests);
    static bool seen(std::string_view name, bool online);
};

}  // namespace tavri
