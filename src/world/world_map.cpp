/*
 * Turns the map file's JSON into cells and tile rows. parse() first checks the record and its
 * required lists, then reads the three tile layers through one row reader, then the optional
 * places, which keep a default or stay empty when absent. The bounds come last because they are
 * measured from the rows that were accepted.
 */
#include "world/world_map.hpp"

#include <algorithm>
#include <climits>

#include "world/cell_json.hpp"

namespace tavri {

namespace {

std::vector<WorldMap::TileRow> rows(const engine::Json& arr) {
    std::vector<WorldMap::TileRow> out;
    out.reserve(arr.size());
    for (const auto& r : arr) {
        // Pack and sprite sit at indexes 2 and 3, and an optional fifth element other than 0 sets
        // `over`: a row ending in 1, 27 gives pack 1, sprite 27 and over false.
        if (!r.is_array() || r.size() < 4 || !r[2].is_number() || !r[3].is_number()) continue;
        auto c = CellJson::from_array(r);
        if (!c) continue;
        WorldMap::TileRow row;
        row.cell = *c;
        row.pack = engine::to_int(r[2], 0);
        row.sprite = engine::to_int(r[3], 0);
        row.over = r.size() > 4 && engine::to_num(r[4], 0) != 0;
        out.push_back(row);
    }
    return out;
}

}  // namespace

std::optional<WorldMap> WorldMap::parse(const engine::Json& record, std::string* error) {
    if (!record.is_object()) {
        if (error) *error = "the map file is missing or is not a JSON object";
        return std::nullopt;
    }
    for (const char* key : REQUIRED) {
        if (!record.contains(key) || !record[key].is_array()) {
            if (error) *error = std::string("the map file has no \"") + key + "\" list";
            return std::nullopt;
        }
    }
    WorldMap m;
    m.record = record;
    m.ground = rows(record["ground"]);
    m.border = rows(record["border"]);
    m.objects = rows(record["objects"]);
    m.blocked = CellJson::list(record["blocked"]);
    if (record.contains("start"))
        if (auto s = CellJson::from_array(record["start"])) m.start = *s;
    m.warehouses = CellJson::list(engine::json_array(record, "warehouses"));
    // The defaults also apply when the list is there but yields no cell.
    if (m.warehouses.empty()) m.warehouses.assign(std::begin(DEFAULT_WAREHOUSES), std::end(DEFAULT_WAREHOUSES));
    if (record.contains("guild_hall"))
        if (auto g = CellJson::from_array(record["guild_hall"])) m.guild_hall = *g;
    m.shops = CellJson::list(engine::json_array(record, "shops"));
    m.skin_shops = CellJson::list(engine::json_array(record, "skin_shops"));

    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const auto* layer : {&m.ground, &m.border, &m.objects})
        for (const auto& r : *layer) {
            x0 = std::min(x0, r.cell.x), y0 = std::min(y0, r.cell.y);
            x1 = std::max(x1, r.cell.x), y1 = std::max(y1, r.cell.y);
        }
    // Without tiles x0 is still INT_MAX and x1 INT_MIN, so the bounds stay as they were. Both
    // edges count: tiles from x -2 to 5 give a width of 8.
    if (x0 <= x1) m.bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return m;
}

engine::Cell WorldMap::warehouse_sign_cell() const {
    if (warehouses.empty()) return DEFAULT_WAREHOUSES[1];
    auto sorted = warehouses;
    std::sort(sorted.begin(), sorted.end(),
              [](engine::Cell a, engine::Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // Three warehouses give index 1, the true middle; four give index 2, the later of the two
    // middle ones.
    return sorted[sorted.size() / 2];
}

}  // namespace tavri
