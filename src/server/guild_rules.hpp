#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavri {

// The fixed rules of guilds: the four ranks with their titles, who may act on whom,
// and how a guild's name and message of the day are cleaned before they are kept.
// Pure functions, so the rights can be read as a table.
class GuildRules {
public:
    static constexpr size_t kNameMin = 3;
    static constexpr size_t kNameMax = 20;
    static constexpr size_t kMotdMax = 160;

    // "owner" 0, "leader" 1, "vice" 2, "member" 3; anything else 99.
    static int rank_level(std::string_view rank);
    // "Pemilik", "Pemimpin", "Wakil", "Anggota"; an unknown rank is shown as it is.
    static std::string rank_title(std::string_view rank);
    static bool at_least_vice(std::string_view rank) { return rank_level(rank) <= 2; }

    static bool may_invite(std::string_view rank) { return at_least_vice(rank); }
    static bool may_kick(std::string_view rank, std::string_view target);
    // `to` is already known to be leader, vice or member.
    static bool may_set_rank(std::string_view rank, std::string_view target, std::string_view to);
    static bool may_set_motd(std::string_view rank) { return rank_level(rank) <= 1; }

    // Trimmed, single spaces, only a-z, A-Z, 0-9 and spaces, 3-20 long; none when it breaks the rule.
    static std::optional<std::string> clean_name(std::string_view raw);
    // Newlines to spaces and square brackets to round ones (chat markup stays out),
    // trimmed, the first 160 characters.
    static std::string clean_motd(std::string_view raw);
};

}  // namespace tavri
