#include "server/guild_rules.hpp"

#include "engine/core/ascii_text.hpp"
#include "engine/core/utf8_text.hpp"

namespace tavri {

namespace {

constexpr const char* kRanks[] = {"owner", "leader", "vice", "member"};
constexpr const char* kTitles[] = {"Pemilik", "Pemimpin", "Wakil", "Anggota"};

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

int GuildRules::rank_level(std::string_view rank) {
    for (int i = 0; i < 4; ++i)
        if (rank == kRanks[i]) return i;
    return 99;
}

std::string GuildRules::rank_title(std::string_view rank) {
    const int lv = rank_level(rank);
    return lv < 4 ? kTitles[lv] : std::string(rank);
}

bool GuildRules::may_kick(std::string_view rank, std::string_view target) {
    return at_least_vice(rank) && rank_level(rank) < rank_level(target);
}

bool GuildRules::may_set_rank(std::string_view rank, std::string_view target, std::string_view to) {
    if (rank == "owner") return target != "owner";
    if (rank == "leader") return (target == "vice" || target == "member") && (to == "vice" || to == "member");
    return false;
}

std::optional<std::string> GuildRules::clean_name(std::string_view raw) {
    const std::string trimmed = engine::trim_blanks(raw);
    std::string out;
    for (char c : trimmed) {
        if (!name_char(c)) return std::nullopt;
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    if (out.size() < kNameMin || out.size() > kNameMax) return std::nullopt;
    return out;
}

std::string GuildRules::clean_motd(std::string_view raw) {
    std::string out(raw);
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
        else if (c == '[') c = '(';
        else if (c == ']') c = ')';
    }
    return engine::utf8_prefix(engine::trim_blanks(out), kMotdMax);
}

}  // namespace tavri
