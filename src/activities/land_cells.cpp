/*
 * Turns the map record into two lookups, cell to land and door cell to land, which the queries
 * then read without going back to the record.
 */
#include "activities/land_cells.hpp"

#include <cstdint>

#include "world/cell_json.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;

LandCells LandCells::read(const Json& record) {
    LandCells out;
    for (const Json& l : engine::json_array(record, "rent_lands")) {
        if (!l.is_object()) continue;
        const int64_t id = engine::json_int(l, "id", 0);
        // Tested as 64 bits before the cast, so a large id cannot wrap round to another land's
        // number.
        if (id <= 0 || id > INT32_MAX) continue;
        Land& land = out.lands_[int(id)];
        land.id = int(id);
        for (Cell c : CellJson::list(engine::json_array(l, "cells"))) land.cells.push_back(c);
        for (Cell c : CellJson::list(engine::json_array(l, "triggers"))) land.doors.push_back(c);
    }
    // Runs after all entries are merged. Doors go into both lookups, so land_at finds them too; a
    // cell claimed by two lands goes to the higher id, as the map is walked in ascending order.
    for (auto& [id, land] : out.lands_) {
        engine::CellRect r;
        for (Cell c : land.cells) {
            out.cell_land_[c] = id;
            r = r.merged({c.x, c.y, 1, 1});
        }
        land.bounds = r;
        for (Cell c : land.doors) {
            out.cell_land_[c] = id;
            out.door_land_[c] = id;
        }
    }
    return out;
}

int LandCells::land_at(Cell c) const {
    const auto it = cell_land_.find(c);
    return it == cell_land_.end() ? 0 : it->second;
}

int LandCells::door_at(Cell c) const {
    const auto it = door_land_.find(c);
    return it == door_land_.end() ? 0 : it->second;
}

bool LandCells::admits(Cell c, std::string_view name, const OwnerOf& owner_of) const {
    const int id = land_at(c);
    if (id == 0) return true;
    // Without a lookup function the land counts as free, which closes it.
    const std::string owner = owner_of ? owner_of(id) : std::string();
    return !owner.empty() && owner == name;
}

}  // namespace tavri
