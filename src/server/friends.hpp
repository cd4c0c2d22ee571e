#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class RequestTable;
class RuleContext;

// A player's one-way friend list on the dedicated server: listing with who is online,
// adding a character that exists (told at once when online) and removing one. The list
// lives in the session and is written into the character's record on every change.
class Friends {
public:
    // What follows a change of a player's list (the presence notices).
    using Changed = std::function<void(int peer)>;
    // The "friend" rows of the request table ("list" when no op is named); each answers
    // {ok, msg, friends}.
    static void add_rows(RuleContext& core, RequestTable& table, Changed changed);
    // FriendEntry records {n, on} of a list.
    static engine::Json entries(const RuleContext& core, const std::vector<std::string>& names);
};

}  // namespace tavri
