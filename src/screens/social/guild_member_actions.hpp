#pragma once
// The guild window's buttons for a selected member, in the order they stand: one row per
// action, shown when the guild rights let the viewer do it to that member, so the window
// only offers what the server would do.
#include <string>
#include <string_view>
#include <vector>

#include "core/guild_rights.hpp"

namespace tavri {

// What a button for a selected member does.
enum class GuildAction { private_message, set_rank, kick, transfer };

struct GuildActionButton {
    GuildAction action;
    std::string label;
    // The rank a set_rank button gives, else empty.
    std::string rank;
};

class GuildMemberActions {
public:
    // The buttons a viewer gets for a selected member (none for oneself).
    static std::vector<GuildActionButton> member_actions(std::string_view viewer, std::string_view target,
                                                         bool self);
};

}  // namespace tavri
