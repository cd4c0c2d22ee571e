#pragma once
// The statistics box's text for another player.
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

// Markup lines from the server's player record: name, level and vocation, guild, PvP
// flag, kills and deaths, gathering ranks and crafting levels. `requested` stands in for a
// missing name. Texts from the record are escaped.
std::string player_stats_text(const engine::Json& info, const std::string& requested);

}  // namespace tavri
