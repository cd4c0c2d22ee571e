/*
 * Turns the map's cells and the shop tables into sets of ground, blocked and door cells, then into
 * a weighted path-finding grid. Cells must be read before doors, since widening asks the blocked
 * set, and both before the build. Walkability is answered from the sets, so a later change to them
 * reaches paths only once the cell is refreshed.
 */
#include "world/walk_grid.hpp"

#include "world/safe_zone.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/world_map.hpp"

namespace tavri {

void WalkGrid::read_cells(const WorldMap& map) {
    ground_tiles.clear();
    blocked.clear();
    ground_tiles.reserve(map.ground.size());
    for (const auto& r : map.ground) ground_tiles.insert(r.cell);
    for (const auto& c : map.blocked) blocked.insert(c);
}

void WalkGrid::read_doors(const WorldMap& map, const ShopStock& stock, const SkinStock& skins) {
    auto is_blocked = [this](engine::Cell c) { return blocked.count(c) > 0; };
    // Warehouse doors keep just the cells the map gives; the other door kinds are widened.
    for (const auto& c : map.warehouses) warehouse_cells.add(c, true);

    guild_cells.add(map.guild_hall, true);
    guild_cells.widen(is_blocked);

    for (const auto& [cell, shop] : stock.shops) shop_cells.add(cell, shop);
    for (const auto& cell : map.shops) shop_cells.add(cell, stock.default_shop);
    shop_cells.widen(is_blocked);

    for (const auto& [cell, name] : stock.spell_shops) spell_cells.add(cell, name);
    spell_cells.widen(is_blocked);

    for (const auto& cell : map.skin_shops) skin_cells.add(cell, skins.name);
    skin_cells.widen(is_blocked);
}

void WalkGrid::build(engine::CellRect region) {
    astar.set_region(region);
    // Starting from all solid keeps cells without ground closed without having to look at them.
    astar.fill_solid(region, true);
    for (const auto& c : ground_tiles)
        if (astar.in_region(c) && is_walkable(c)) astar.set_solid(c, false);
    // Must follow the opening above, because a cell that is still solid gets no weight.
    weight_trigger_cells();
}

void WalkGrid::weight_trigger_cells() {
    for (const DoorMap* doors : {&shop_cells, &spell_cells, &skin_cells, &warehouse_cells, &guild_cells})
        for (const auto& [cell, value] : doors->doors()) weight_trigger(cell);
}

void WalkGrid::weight_trigger(engine::Cell c) {
    if (astar.in_region(c) && !astar.is_solid(c)) astar.set_weight(c, TRIGGER_WEIGHT);
}

bool WalkGrid::is_walkable(engine::Cell c) const {
    if (!ground_tiles.count(c) || blocked.count(c)) return false;
    // The entry rule is asked last, so it is called only for ground that is not blocked.
    return !can_enter || can_enter(c);
}

void WalkGrid::refresh(engine::Cell c) {
    // Only the solid flag is updated here; a door's or trigger's weight is not set again.
    if (astar.in_region(c)) astar.set_solid(c, !is_walkable(c));
}

bool WalkGrid::monster_walkable(engine::Cell c) const { return is_walkable(c) && !(safe && safe->is_safe(c)); }

std::vector<engine::Cell> WalkGrid::find_path(engine::Cell from, engine::Cell to) const {
    if (!astar.in_region(from)) return {};
    return astar.find_path(from, to);
}

bool WalkGrid::is_door(engine::Cell c) const {
    return shop_cells.contains(c) || spell_cells.contains(c) || skin_cells.contains(c) ||
           warehouse_cells.contains(c) || guild_cells.contains(c);
}

}  // namespace tavri
