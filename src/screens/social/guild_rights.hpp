#pragma once
// Guild ranks as the guild window shows them (name, colour, level) and what a viewer of
// one rank may do: one table of the member actions, in the order the buttons stand, and
// the page's own controls. The server enforces the same rules; the window only leaves out
// what would be refused.
#include <string>
#include <string_view>
#include <vector>

namespace tavri {

struct GuildRank {
    std::string key;
    std::string name;
    // Six hex digits.
    std::string color;
    int level = 3;
};

// A rank outside the four is shown by its key in white and counts as a member.
GuildRank guild_rank(std::string_view key);

// What a button for a selected member does.
enum class GuildAction { private_message, set_rank, kick, transfer };

struct GuildActionButton {
    GuildAction action;
    std::string label;
    // The rank a set_rank button gives, else empty.
    std::string rank;
};

class GuildRights {
public:
    // The buttons a viewer gets for a selected member (none for oneself).
    static std::vector<GuildActionButton> member_actions(std::string_view viewer, std::string_view target,
                                                         bool self);
    static bool may_invite(std::string_view viewer);
    static bool may_edit_motd(std::string_view viewer);
    // The foot button: disbanding for the owner, leaving for everyone else.
    static bool disbands(std::string_view viewer);
};

}  // namespace tavri
