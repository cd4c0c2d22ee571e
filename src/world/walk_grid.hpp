#pragma once
// Who may stand where: ground cells, blocked cells, the door cells of the town and the
// path-finding grid built from them. Doors are widened to three cells and made costly, so
// a path crosses one only when it ends there or going round costs more.
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/path_grid.hpp"
#include "world/door_map.hpp"

namespace tavri {

class SafeZone;
class ShopStock;
class SkinStock;
class WorldMap;

class WalkGrid {
public:
    static constexpr float TRIGGER_WEIGHT = 25;

    std::unordered_set<engine::Cell> ground_tiles;
    std::unordered_set<engine::Cell> blocked;
    DoorMap shop_cells, spell_cells, skin_cells, warehouse_cells, guild_cells;
    engine::PathGrid astar;

    // Rented land's entry rule once that activity exists; absent admits everyone.
    std::function<bool(engine::Cell)> can_enter;
    // Safe cells keep monsters out; none until the safe zones are loaded.
    const SafeZone* safe = nullptr;

    // Ground and blocked cells of the map.
    void read_cells(const WorldMap& map);
    // Door cells of the map and the shop tables, widened in their fixed order: guild
    // hall, item shops (table first, then the map's), trainers, skin shops.
    void read_doors(const WorldMap& map, const ShopStock& stock, const SkinStock& skins);
    // The grid over `region`: every cell solid, walkable ground opened, doors weighted.
    void build(engine::CellRect region);
    // A path crosses an open cell of the grid only when it ends there or going round costs
    // more (doors, gates, portals).
    void weight_trigger(engine::Cell c);

    bool is_walkable(engine::Cell c) const;
    // The path-finding grid follows the cell's walkability after a change (a cell outside
    // the grid is left alone).
    void refresh(engine::Cell c);
    bool monster_walkable(engine::Cell c) const;
    // Start and goal included; empty when the goal cannot be reached.
    std::vector<engine::Cell> find_path(engine::Cell from, engine::Cell to) const;
    bool is_door(engine::Cell c) const;

private:
    void weight_trigger_cells();
};

}  // namespace tavri
