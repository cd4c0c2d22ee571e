#pragma once

#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class ServerCore;

// The sheet of an online character as another player sees it: level, vocation, guild,
// PvP and monster kills, gathering levels, worn items and look from the session and its
// last accepted save, with the character's recent kills and deaths and its fame.
class PlayerSheet {
public:
    // The answer to "pinfo" with {name}: {ok, msg, info}.
    static engine::Json player_info(ServerCore& core, std::string_view name);
};

}  // namespace tavri
