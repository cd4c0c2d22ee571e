#pragma once

#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class Guilds;
class KillLog;
class RuleContext;

// The sheet of an online character as another player sees it: level, vocation, guild,
// PvP and monster kills, gathering levels, worn items and look from the session and its
// last accepted save, with the character's recent kills and deaths and its fame.
class PlayerSheet {
public:
    // The answer to "pinfo" for the character `name`: {ok, msg, info}.
    static engine::Json player_info(RuleContext& core, const Guilds& guilds, KillLog& kill_log,
                                    std::string_view name);
};

}  // namespace tavri
