#pragma once
// The rented lands of the map: each land's cells and door cells, which land a cell belongs
// to, and who may step on it. Read from the map record alone, so a walk grid built without
// the land's keeper and leases (the load bot's) closes the same cells as the world's.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class LandCells {
public:
    struct Land {
        int id = 0;
        std::vector<engine::Cell> cells, doors;
        // Bounding rectangle of `cells` (doors left out).
        engine::CellRect bounds;
    };
    // The tenant of a land now, "" when it is free.
    using OwnerOf = std::function<std::string(int land)>;

    // The record's "rent_lands": entries that are not objects or whose id is not above 0
    // are skipped; entries sharing an id make one land.
    static LandCells read(const engine::Json& record);

    const std::map<int, Land>& lands() const { return lands_; }
    // The land of a land or door cell, else 0.
    int land_at(engine::Cell c) const;
    // The land whose door the cell is, else 0.
    int door_at(engine::Cell c) const;
    // A cell of no land admits everyone; a land's cell only its tenant, so a free land is
    // closed to everybody (an unnamed character never matches the empty tenant).
    bool admits(engine::Cell c, std::string_view name, const OwnerOf& owner_of) const;

private:
    std::map<int, Land> lands_;
    std::unordered_map<engine::Cell, int> cell_land_, door_land_;
};

}  // namespace tavri
