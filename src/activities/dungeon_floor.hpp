#pragma once
// One dungeon floor: its merged settings, rectangle, walkable cells with their distances
// from the exit, rooms, trigger cells and spawn entries. Cells are world cells; rooms are
// kept in the floor's own coordinates.
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

struct DungeonRoom {
    engine::Cell c;      // centre, whole parts
    engine::CellRect r;  // rectangle
};

struct DungeonFloor {
    engine::Json cfg = engine::Json::object();
    engine::Cell origin{100, 0};
    engine::Cell size{48, 34};
    std::unordered_set<engine::Cell> cells;
    std::unordered_map<engine::Cell, int> dist;
    int max_dist = 1;
    engine::Cell exit_cell{0, 0};
    engine::Cell spawn_cell{0, 0};
    std::vector<DungeonRoom> rooms;
    std::vector<engine::Cell> portal_cells;
    std::vector<engine::Json> spawns;
    engine::Cell down_cell = WorldGeometry::NO_TILE;
    bool lazy = false;
    bool built = false;
    bool drawn = false;
    std::optional<engine::Json> layout;
    engine::Cell lorigin{0, 0};

    engine::CellRect rect() const { return {origin.x, origin.y, size.x, size.y}; }
    // Grown by 3 cells on each side: the camera's and the path finder's area.
    engine::CellRect wide_rect() const { return {origin.x - 3, origin.y - 3, size.x + 6, size.y + 6}; }
    bool holds(engine::Cell c) const { return cells.count(c) > 0; }
    // Steps from the exit; `none` for a cell the walk never reached.
    int dist_of(engine::Cell c, int none) const {
        auto it = dist.find(c);
        return it == dist.end() ? none : it->second;
    }
    bool is_portal(engine::Cell c) const;
    bool has_down() const { return !WorldGeometry::is_none(down_cell); }
    // The floor's cells in x, then y order: every walk over cells that peers must agree
    // on goes in this order.
    std::vector<engine::Cell> sorted_cells() const;
};

}  // namespace tavri
