#pragma once
// Builds a walk grid the one way every peer builds it: the map's ground and blocked cells,
// its doors (widened while only the map's own cells are blocked), the cells the town's
// figures and props take, then whatever the activities take (water, resource nodes, the
// rent keeper, dungeon floors), and last the path-finding grid over the region with the
// doors and triggers weighted. The game's world and the dedicated server's world build
// their grid through it with their live activities, the load bot with the activities'
// tables alone, so what a player may walk on is decided the same way everywhere.
#include <vector>

#include "engine/core/cell.hpp"

namespace tavri {

class ShopStock;
class SkinStock;
class WalkGrid;
class WorldMap;
struct TownLayout;

class WalkGridBuilder {
public:
    // The activities' share of the grid.
    class Part {
    public:
        virtual ~Part() = default;
        // Takes the part's cells from the walkable ground (and may add floors of its own);
        // the town's cells are taken already.
        virtual void take_cells(WalkGrid& grid) = 0;
        // Cells beyond the map the grid must also cover; empty: none.
        virtual engine::CellRect area() { return {}; }
        // Cells a path crosses only when it ends there (gates, portals).
        virtual std::vector<engine::Cell> triggers() { return {}; }
    };

    // `part` may be null: a world without activities.
    static void build(WalkGrid& grid, const WorldMap& map, const ShopStock& stock, const SkinStock& skins,
                      const TownLayout& town, Part* part);
};

}  // namespace tavri
