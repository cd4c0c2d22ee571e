#include "server/guild_rules.hpp"

#include "core/player_text.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/utf8_text.hpp"

namespace tavri {

namespace {

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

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
        if (c == '[') c = '(';
        else if (c == ']') c = ')';
    }
    return PlayerText::line(out, kMotdMax);
}

}  // namespace tavri
