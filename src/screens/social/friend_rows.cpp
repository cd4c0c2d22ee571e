/*
 * Copies the friend entries into rows and sorts them for display. The online count is taken from
 * those same rows, so both skip the same entries.
 */
#include "screens/social/friend_rows.hpp"

#include <algorithm>

#include "engine/core/ascii_text.hpp"

namespace tavri {

std::vector<FriendRow> friend_rows(const engine::Json& friends) {
    std::vector<FriendRow> rows;
    if (!friends.is_array()) return rows;
    for (const engine::Json& f : friends)
        if (f.is_object()) rows.push_back({engine::json_str(f, "n", ""), engine::json_bool(f, "on", false)});
    // Stable, so friends whose names compare equal keep the server's order.
    std::stable_sort(rows.begin(), rows.end(), [](const FriendRow& a, const FriendRow& b) {
        if (a.online != b.online) return a.online;
        return engine::natural_less_nocase(a.name, b.name);
    });
    return rows;
}

int online_friends(const engine::Json& friends) {
    int n = 0;
    for (const FriendRow& r : friend_rows(friends)) n += r.online ? 1 : 0;
    return n;
}

}  // namespace tavri
