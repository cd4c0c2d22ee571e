/*
 * Builds a set of safe cells from one source and answers membership from it. The source is either
 * the map's object or the table, never a mix of both. Loading replaces the cells, but the name
 * stays as it was when the source gives none.
 */
#include "world/safe_zone.hpp"

#include <algorithm>

#include "engine/core/paths.hpp"
#include "world/cell_json.hpp"

namespace tavri {

namespace {

// Rectangles wider than any map are refused instead of filling memory.
constexpr int64_t MAX_RECT_CELLS = 4'000'000;

}  // namespace

void SafeZone::load_from(const engine::Json& map, const std::string& table_path) {
    cells.clear();
    engine::Json src = engine::Json::object();
    const engine::Json* given = map.is_object() && map.contains("safe_zones") ? &map["safe_zones"] : nullptr;
    // Even an empty object on the map counts as given, so such a map has no safe cells and the
    // table is not read.
    if (given && given->is_object()) {
        src = *given;
    } else {
        auto file = engine::load_json_file(table_path.empty() ? engine::data_path(PATH) : table_path);
        if (file) src = std::move(*file);
    }
    if (!src.is_object()) return;
    if (src.contains("name") && src["name"].is_string()) name = src["name"].get<std::string>();
    for (const auto& r : engine::json_array(src, "rects")) {
        if (!r.is_array() || r.size() < 4) continue;
        auto a = CellJson::from_array(engine::Json::array({r[0], r[1]}));
        auto b = CellJson::from_array(engine::Json::array({r[2], r[3]}));
        if (!a || !b) continue;
        // The corners may come in any order and both are included: (5,2) and (3,4) cover x 3 to 5
        // and y 2 to 4, nine cells.
        const int x0 = std::min(a->x, b->x), x1 = std::max(a->x, b->x);
        const int y0 = std::min(a->y, b->y), y1 = std::max(a->y, b->y);
        if (int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) > MAX_RECT_CELLS) continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cells.insert({x, y});
    }
    for (const auto& c : CellJson::list(engine::json_array(src, "cells"))) cells.insert(c);
}

bool SafeZone::is_safe(engine::Cell c) const {
    if (!cells.count(c)) return false;
    // An unset function must be tested first, as calling an empty std::function throws.
    if (on_dungeon_floor && on_dungeon_floor(c)) return false;
    return true;
}

}  // namespace tavri
