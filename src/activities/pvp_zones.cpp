/*
 * Maps cells to zone numbers and finds the joined area around a cell. Loading fills the map that
 * both lookups read; it adds to what is there and does not clear it.
 */
#include "activities/pvp_zones.hpp"

#include <vector>

#include "world/cell_json.hpp"

namespace tavri {

void PvpZones::load(const engine::Json& map, engine::Cell origin) {
    const engine::Json& zones = engine::json_object(map, "pvp_zones");
    for (int z = 0; z < 3; ++z) {
        const engine::Json& list = engine::json_array(zones, KEYS[z]);
        for (const engine::Json& e : list) {
            // Colours are read in the order of KEYS, so a cell under both yellow and black is
            // overwritten from 1 to 3.
            if (auto c = CellJson::from_array(e)) cells[{c->x + origin.x, c->y + origin.y}] = z + 1;
        }
    }
}

std::optional<int> PvpZones::at(engine::Cell c) const {
    auto it = cells.find(c);
    if (it == cells.end()) return std::nullopt;
    return it->second;
}

std::unordered_set<engine::Cell> PvpZones::connected(engine::Cell start) const {
    std::unordered_set<engine::Cell> out;
    const auto zone = at(start);
    if (!zone) return out;
    std::vector<engine::Cell> todo{start};
    out.insert(start);
    while (!todo.empty()) {
        const engine::Cell c = todo.back();
        todo.pop_back();
        for (const engine::Cell d : {engine::Cell{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const engine::Cell n{c.x + d.x, c.y + d.y};
            // Cells are put in the result when queued, so none is queued twice. A neighbour
            // outside the zones yields no value, which differs from the zone and stops the spread.
            if (out.contains(n) || at(n) != zone) continue;
            out.insert(n);
            todo.push_back(n);
        }
    }
    return out;
}

}  // namespace tavri
