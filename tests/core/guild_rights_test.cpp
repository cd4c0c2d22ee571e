// The guild rights that the guild window and the server's guild requests both apply: who
// may kick, set ranks, invite and edit the message, and what an unknown rank may do.
#include <gtest/gtest.h>

#include "core/guild_rights.hpp"

namespace tavri {
namespace {

TEST(GuildRights, KickingAndRankChangesBetweenRanks) {
    const char* ranks[] = {"owner", "leader", "vice", "member", "boss"};
    // kick[actor][target]: only a vice or better, and only on a strictly lower rank; a rank
    // the game does not know has no rights and stands below every member.
    const bool kick[5][5] = {
        {false, true, true, true, true},     {false, false, true, true, true},  {false, false, false, true, true},
        {false, false, false, false, false}, {false, false, false, false, false},
    };
    for (int a = 0; a < 5; ++a)
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(GuildRights::may_kick(ranks[a], ranks[t]), kick[a][t]) << ranks[a] << " kicks " << ranks[t];

    struct RankCase {
        const char* actor;
        const char* target;
        const char* to;
        bool ok;
    } cases[] = {
        {"owner", "member", "leader", true}, {"owner", "leader", "member", true}, {"owner", "vice", "leader", true},
        {"leader", "member", "vice", true},  {"leader", "vice", "member", true},  {"leader", "member", "leader", false},
        {"leader", "leader", "vice", false}, {"leader", "owner", "member", false}, {"vice", "member", "vice", false},
        {"member", "member", "vice", false}, {"owner", "owner", "leader", false}, {"owner", "boss", "member", true},
        {"owner", "member", "owner", false}, {"owner", "member", "boss", false},  {"boss", "member", "vice", false},
        {"leader", "boss", "vice", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuildRights::may_set_rank(c.actor, c.target, c.to), c.ok)
            << c.actor << " sets " << c.target << " to " << c.to;
}

TEST(GuildRights, PageControlsAndRanks) {
    struct Case {
        const char* rank;
        bool invite, motd, disband;
    } cases[] = {
        {"owner", true, true, true},      {"leader", true, true, false},  {"vice", true, false, false},
        {"member", false, false, false},  {"boss", false, false, false},  {"Owner", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuildRights::may_invite(c.rank), c.invite) << c.rank;
        EXPECT_EQ(GuildRights::may_edit_motd(c.rank), c.motd) << c.rank;
        EXPECT_EQ(GuildRights::disbands(c.rank), c.disband) << c.rank;
        EXPECT_EQ(GuildRights::may_transfer(c.rank), c.disband) << c.rank;
    }
    EXPECT_EQ(guild_rank("leader").name, "Pemimpin");
    EXPECT_EQ(guild_rank("leader").color, "ff9959");
    const GuildRank odd = guild_rank("boss");
    EXPECT_EQ(odd.name, "boss");
    EXPECT_EQ(odd.color, "ffffff");
    EXPECT_EQ(odd.level, GuildRights::UNKNOWN_LEVEL);
    EXPECT_EQ(GuildRights::level("Owner"), GuildRights::UNKNOWN_LEVEL) << "ranks are exact words";
}

}  // namespace
}  // namespace tavri
