#pragma once
// What the guilds need around them beyond a rule part's context.
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

// The accounts that pay for a founding, and the roster entry that shows a member's guild.
// The server core provides them; a test can record them instead.
class GuildEvents {
public:
    virtual ~GuildEvents() = default;
    // The account of `user` as its file holds it now; empty when there is none.
    virtual engine::Json guild_payer(const std::string& user) = 0;
    // Where that account's file is written.
    virtual std::string guild_payer_path(const std::string& user) const = 0;
    // The peer's guild name changed: the others see its new roster entry.
    virtual void guild_name_shown(int peer) = 0;
};

}  // namespace tavri
