#pragma once

#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class RequestTable;
class ServerCore;

// A player's one-way friend list on the dedicated server: listing with who is online,
// adding a character that exists (told at once when online) and removing one. The list
// lives in the session and is written into the character's record on every change.
class Friends {
public:
    // The "friend" rows of the request table ("list" when no op is named); each answers
    // {ok, msg, friends}.
    static void add_rows(ServerCore& core, RequestTable& table);
    // FriendEntry records {n, on} of a list.
    static engine::Json entries(const ServerCore& core, const std::vector<std::string>& names);
};

}  // namespace tavri
