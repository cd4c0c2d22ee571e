/*
 * Holds the four guild ranks and the rules for what one rank may do to another. A rank key is
 * first turned into a GuildRank by guild_rank(); the rules then compare keys or levels, and
 * member_actions() turns the rules that pass into buttons.
 */
#include "screens/social/guild_rights.hpp"

namespace tavri {

namespace {

// A lower level means more authority. The kick rule needs level 2 or less and a target with a
// higher number: a vice (2) may remove a member (3), but a leader (1) may not remove another
// leader.
const GuildRank RANKS[] = {
    {"owner", "Pemilik", "ffcc4d", 0},
    {"leader", "Pemimpin", "ff9959", 1},
    {"vice", "Wakil", "99d9ff", 2},
    {"member", "Anggota", "e6e0cc", 3},
};

using Allowed = bool (*)(const GuildRank& viewer, const GuildRank& target);

struct Rule {
    GuildAction action;
    const char* label;
    const char* rank;
    Allowed allowed;
};

bool is(const GuildRank& r, const char* key) { return r.key == key; }

// Rank buttons: the owner gives any rank but the one held; a leader moves vices and
// members between each other.
const Rule RULES[] = {
    {GuildAction::private_message, "Pesan Privat", "", [](const GuildRank&, const GuildRank&) { return true; }},
    {GuildAction::set_rank, "Jadikan Pemimpin", "leader",
     [](const GuildRank& v, const GuildRank& t) { return is(v, "owner") && !is(t, "leader"); }},
    {GuildAction::set_rank, "Jadikan Wakil", "vice",
     [](const GuildRank& v, const GuildRank& t) {
         // A leader facing another leader gets neither this button nor the one for member.
         return (is(v, "owner") && !is(t, "vice")) || (is(v, "leader") && is(t, "member"));
     }},
    {GuildAction::set_rank, "Jadikan Anggota", "member",
     [](const GuildRank& v, const GuildRank& t) {
         return (is(v, "owner") && !is(t, "member")) || (is(v, "leader") && is(t, "vice"));
     }},
    {GuildAction::kick, "Keluarkan", "",
     [](const GuildRank& v, const GuildRank& t) { return v.level <= 2 && v.level < t.level; }},
    {GuildAction::transfer, "Serahkan Pemilik", "", [](const GuildRank& v, const GuildRank&) { return is(v, "owner"); }},
};

}  // namespace

// An unknown key gets level 3, so a vice may kick its holder. It still is not "member" to the
// rules that compare keys, so a leader gets no button to make that holder vice.
GuildRank guild_rank(std::string_view key) {
    for (const GuildRank& r : RANKS)
        if (r.key == key) return r;
    return {std::string(key), std::string(key), "ffffff", 3};
}

std::vector<GuildActionButton> GuildRights::member_actions(std::string_view viewer, std::string_view target,
                                                           bool self) {
    std::vector<GuildActionButton> out;
    if (self) return out;
    const GuildRank v = guild_rank(viewer);
    const GuildRank t = guild_rank(target);
    for (const Rule& r : RULES)
        if (r.allowed(v, t)) out.push_back({r.action, r.label, r.rank});
    return out;
}

bool GuildRights::may_invite(std::string_view viewer) { return guild_rank(viewer).level <= 2; }
bool GuildRights::may_edit_motd(std::string_view viewer) { return guild_rank(viewer).level <= 1; }
// Compares the key itself, so an unknown rank leaves instead of disbanding.
bool GuildRights::disbands(std::string_view viewer) { return viewer == "owner"; }

}  // namespace tavri
