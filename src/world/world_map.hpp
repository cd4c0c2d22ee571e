#pragma once
// The world map record read into cells: the three tile layers, blocked cells, the start
// cell, the map bounds and the door cells of the map file. The record itself stays
// available for the activities, which read their own keys. Malformed rows are skipped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class WorldMap {
public:
    struct TileRow {
        engine::Cell cell;
        int64_t pack = 0, sprite = 0;
        bool over = false;
    };

    static constexpr engine::Cell DEFAULT_WAREHOUSES[] = {{9, 5}, {10, 5}, {11, 5}};
    static constexpr engine::Cell DEFAULT_GUILD_HALL{13, 20};
    static constexpr const char* REQUIRED[] = {"ground", "border", "objects", "blocked"};

    // Nothing when the record is not an object or lacks a required key; `error` then
    // names what is missing.
    static std::optional<WorldMap> parse(const engine::Json& record, std::string* error = nullptr);

    engine::Json record;
    std::vector<TileRow> ground, border, objects;
    std::vector<engine::Cell> blocked;
    engine::Cell start{0, 0};
    std::vector<engine::Cell> warehouses;
    engine::Cell guild_hall = DEFAULT_GUILD_HALL;
    std::vector<engine::Cell> shops, skin_shops;
    // Smallest rectangle holding every tile row; empty for a map without tiles.
    engine::CellRect bounds;

    // The warehouse whose sign stands over it: the middle one in x, then y order.
    engine::Cell warehouse_sign_cell() const;
};

}  // namespace tavri
