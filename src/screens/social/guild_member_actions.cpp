/*
 * Chooses the buttons for a selected guild member by testing a fixed table against the guild
 * rights. Rows that pass are copied out in table order.
 */
#include "screens/social/guild_member_actions.hpp"

namespace tavri {

namespace {

// rank is the rank a set_rank row would give. allowed() tests it and the button carries it on; the
// other actions leave it empty.
struct Row {
    GuildAction action;
    const char* label;
    const char* rank;
};

const Row ROWS[] = {
    {GuildAction::private_message, "Pesan Privat", ""},
    {GuildAction::set_rank, "Jadikan Pemimpin", "leader"},
    {GuildAction::set_rank, "Jadikan Wakil", "vice"},
    {GuildAction::set_rank, "Jadikan Anggota", "member"},
    {GuildAction::kick, "Keluarkan", ""},
    {GuildAction::transfer, "Serahkan Pemilik", ""},
};

bool allowed(const Row& r, std::string_view viewer, std::string_view target) {
    switch (r.action) {
    case GuildAction::private_message: return true;
    // No button gives the rank the member already holds.
    case GuildAction::set_rank: return target != r.rank && GuildRights::may_set_rank(viewer, target, r.rank);
    case GuildAction::kick: return GuildRights::may_kick(viewer, target);
    case GuildAction::transfer: return GuildRights::may_transfer(viewer);
    }
    // Reached just for a value outside the enum, as the four actions return above.
    return false;
}

}  // namespace

std::vector<GuildActionButton> GuildMemberActions::member_actions(std::string_view viewer, std::string_view target,
                                                                  bool self) {
    std::vector<GuildActionButton> out;
    if (self) return out;
    for (const Row& r : ROWS)
        if (allowed(r, viewer, target)) out.push_back({r.action, r.label, r.rank});
    return out;
}

}  // namespace tavri
