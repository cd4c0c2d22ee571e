#pragma once
// The friends window's rows from the list the server sent: online friends first, each
// group by name in natural order with letter case ignored. The list itself keeps the
// server's order; only the window's copy is sorted.
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

struct FriendRow {
    std::string name;
    bool online = false;
};

// Entries that are not records are skipped; a missing `on` reads offline.
std::vector<FriendRow> friend_rows(const engine::Json& friends);
int online_friends(const engine::Json& friends);

}  // namespace tavri
