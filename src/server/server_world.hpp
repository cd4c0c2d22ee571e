#pragma once

#include <string_view>

#include "net/net_world.hpp"
#include "net/tile.hpp"

namespace tavri {

// Everything the dedicated server reads of its world screen, in one place: the map's
// walkability, the start tile, dungeon floors and gates, rented land, the PvP settings
// and arena, and (through NetWorld) floor loot, monsters near a tile, harvest hits and
// the land owners. The world screen implements it and registers itself with the server
// core (and Net) while it lives; without a world the rules use their defaults.
class ServerWorld : public NetWorld {
public:
    // A key of the PvP settings, or `def`.
    virtual double pvp_num(std::string_view key, double def) const = 0;
    virtual bool in_arena(Tile cell) const = 0;
    // One of the map's ground tiles that nothing blocks.
    virtual bool walkable(Tile cell) const = 0;
    // Rented land admits only its tenant; true where no land is rented.
    virtual bool can_enter_for(Tile cell, std::string_view char_name) const = 0;
    virtual Tile start_tile() const = 0;
    virtual bool on_dungeon_floor(Tile cell) const = 0;
    // A dungeon gate lies within `radius` tiles (Chebyshev).
    virtual bool near_dungeon_gate(Tile cell, int radius) const = 0;
};

}  // namespace tavri
