#pragma once
// The town's safe cells: monsters never enter, spawn in or attack there, and the player
// does not fight from inside. Read from the map's "safe_zones" object, else from the
// packaged table. A cell on a generated dungeon floor is never safe.
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class SafeZone {
public:
    static constexpr const char* PATH = "data/safe_zones.json";

    std::unordered_set<engine::Cell> cells;
    std::string name = "Kota (Zona Aman)";
    // Whether a generated dungeon floor holds the cell; none until dungeons exist.
    std::function<bool(engine::Cell)> on_dungeon_floor;

    // `table_path` empty: the packaged table.
    void load_from(const engine::Json& map, const std::string& table_path = "");
    bool is_safe(engine::Cell c) const;
};

}  // namespace tavri
