#pragma once
// The guild ranks and what a member of one rank may do: the guild window reads these to
// leave out what would be refused, and the server applies them to every request. A rank
// outside the four (a damaged or newer file) has no rights and stands below every member.
#include <string>
#include <string_view>

namespace tavri {

struct GuildRank {
    std::string key;
    std::string name;
    // Six hex digits.
    std::string color;
    int level = 3;
};

// A rank outside the four is shown by its key, in white, at GuildRights::UNKNOWN_LEVEL.
GuildRank guild_rank(std::string_view key);

class GuildRights {
public:
    static constexpr int UNKNOWN_LEVEL = 99;

    // "owner" 0, "leader" 1, "vice" 2, "member" 3, anything else UNKNOWN_LEVEL; exact words.
    static int level(std::string_view rank);
    static bool may_invite(std::string_view viewer) { return level(viewer) <= 2; }
    static bool may_edit_motd(std::string_view viewer) { return level(viewer) <= 1; }
    // A vice or better, on a strictly lower rank.
    static bool may_kick(std::string_view viewer, std::string_view target);
    // The owner gives leader, vice or member to anyone but an owner; a leader moves vices
    // and members between those two. Giving the rank already held is allowed here: the
    // caller says so instead.
    static bool may_set_rank(std::string_view viewer, std::string_view target, std::string_view to);
    static bool may_transfer(std::string_view viewer) { return viewer == "owner"; }
    // The foot button: disbanding for the owner, leaving for everyone else.
    static bool disbands(std::string_view viewer) { return viewer == "owner"; }
};

}  // namespace tavri
