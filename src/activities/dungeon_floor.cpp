/*
 * Tells whether a cell is one of the floor's portals and lists the floor's cells in a fixed order.
 */
#include "activities/dungeon_floor.hpp"

#include <algorithm>

namespace tavri {

bool DungeonFloor::is_portal(engine::Cell c) const {
    return std::find(portal_cells.begin(), portal_cells.end(), c) != portal_cells.end();
}

std::vector<engine::Cell> DungeonFloor::sorted_cells() const {
    std::vector<engine::Cell> out(cells.begin(), cells.end());
    // By x, then y: (1, 9) comes before (2, 0).
    std::sort(out.begin(), out.end(), [](engine::Cell a, engine::Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return out;
}

}  // namespace tavri
