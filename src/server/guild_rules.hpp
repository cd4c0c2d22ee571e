#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavri {

// How a guild's name and message of the day are cleaned before they are kept (the
// rights between ranks are GuildRights, shared with the guild window).
class GuildRules {
public:
    static constexpr size_t kNameMin = 3;
    static constexpr size_t kNameMax = 20;
    static constexpr size_t kMotdMax = 160;

    // Trimmed, single spaces, only a-z, A-Z, 0-9 and spaces, 3-20 long; none when it breaks the rule.
    static std::optional<std::string> clean_name(std::string_view raw);
    // Newlines to spaces and square brackets to round ones (chat markup stays out),
    // trimmed, the first 160 characters.
    static std::string clean_motd(std::string_view raw);
};

}  // namespace tavri
