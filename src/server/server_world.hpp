#pragma once

#include <string_view>

#include "net/tile.hpp"

namespace tavri {

// What the server rules read of the world screen while one exists: its PvP
// settings and arena. The world screen implements it and registers itself
// with the server core; without a world the rules use their defaults.
class ServerWorld {
public:
    virtual ~ServerWorld() = default;
    // A key of the PvP settings, or `def`.
    virtual double pvp_num(std::string_view key, double def) const = 0;
    virtual bool in_arena(Tile cell) const = 0;
    // The cell lies on a dungeon floor (a world without dungeons has none).
    virtual bool on_dungeon_floor(Tile) const { return false; }
};

}  // namespace tavri
