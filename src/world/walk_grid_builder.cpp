/*
 * Runs the grid's steps in the order they depend on each other: the cell sets are complete before
 * the path-finding grid is made from them, and triggers come last because only open cells take a
 * weight.
 */
#include "world/walk_grid_builder.hpp"

#include "world/town_layout.hpp"
#include "world/walk_grid.hpp"
#include "world/world_map.hpp"

namespace tavri {

void WalkGridBuilder::build(WalkGrid& grid, const WorldMap& map, const ShopStock& stock, const SkinStock& skins,
                            const TownLayout& town, Part* part) {
    grid.read_cells(map);
    grid.read_doors(map, stock, skins);
    for (const engine::Cell c : town.taken_cells()) grid.blocked.insert(c);
    if (part) part->take_cells(grid);
    grid.build(part ? map.bounds.merged(part->area()) : map.bounds);
    if (!part) return;
    for (const engine::Cell c : part->triggers()) grid.weight_trigger(c);
}

}  // namespace tavri
