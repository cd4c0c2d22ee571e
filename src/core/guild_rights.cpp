/*
 * Ranks become numbers through one table, and the rights compare those numbers, a lower one
 * standing higher.
 */
#include "core/guild_rights.hpp"

namespace tavri {

namespace {

const GuildRank RANKS[] = {
    {"owner", "Pemilik", "ffcc4d", 0},
    {"leader", "Pemimpin", "ff9959", 1},
    {"vice", "Wakil", "99d9ff", 2},
    {"member", "Anggota", "e6e0cc", 3},
};

// "owner" is left out, so not even an owner can hand out that rank here.
bool given_rank(std::string_view to) { return to == "leader" || to == "vice" || to == "member"; }

}  // namespace

GuildRank guild_rank(std::string_view key) {
    for (const GuildRank& r : RANKS)
        if (r.key == key) return r;
    return {std::string(key), std::string(key), "ffffff", GuildRights::UNKNOWN_LEVEL};
}

int GuildRights::level(std::string_view rank) { return guild_rank(rank).level; }

bool GuildRights::may_kick(std::string_view viewer, std::string_view target) {
    const int v = level(viewer);
    // A vice (2) may remove a member (3) but not another vice; the limit of 2 also stops unknown
    // ranks (99).
    return v <= 2 && v < level(target);
}

bool GuildRights::may_set_rank(std::string_view viewer, std::string_view target, std::string_view to) {
    if (!given_rank(to) || target == "owner") return false;
    // This also lets an owner give a proper rank to a target whose rank is unknown, which a leader
    // cannot.
    if (viewer == "owner") return true;
    return viewer == "leader" && (target == "vice" || target == "member") && (to == "vice" || to == "member");
}

}  // namespace tavri
