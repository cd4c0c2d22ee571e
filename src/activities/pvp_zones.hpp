#pragma once
// The map's PvP cells: yellow (1), red (2) and black (3), read from the map record's
// "pvp_zones". A cell listed under several colours keeps the last of them.
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class PvpZones {
public:
    static constexpr const char* KEYS[3] = {"yellow", "red", "black"};

    std::unordered_map<engine::Cell, int> cells;

    // Adds the zone cells of a map record, each shifted by `origin`; malformed entries are
    // skipped.
    void load(const engine::Json& map, engine::Cell origin = {0, 0});
    std::optional<int> at(engine::Cell c) const;
    // The cells joined to `start` through side neighbours of the same zone; empty when
    // `start` is not a zone cell.
    std::unordered_set<engine::Cell> connected(engine::Cell start) const;
};

}  // namespace tavri
