/*
 * Turns the farming JSON into a FarmingTable and answers questions about it. load() reads the data
 * file and hands the record to from(), which falls back to the struct's defaults for missing
 * settings and drops crops it cannot use. The level curve then works on the result: level() spends
 * experience through need(), so both follow the base, pow and add read here.
 */
#include "activities/farming_table.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "activities/table_key.hpp"
#include "engine/core/format.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

using engine::Json;

namespace {

std::optional<FarmingTable::Sprite> sprite(const Json& v) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
    return FarmingTable::Sprite{engine::to_int(v[0], 0), engine::to_int(v[1], 0)};
}

}  // namespace

FarmingTable FarmingTable::from(const Json& r) {
    FarmingTable t;
    if (!r.is_object()) return t;
    // Set even when no crop below turns out usable; a record that is not an object has already
    // returned with farming off.
    t.on = true;
    for (const Json& c : engine::json_array(r, "crops")) {
        if (!c.is_object() || !c.contains("id") || !c.contains("seed") || !c.contains("item")) continue;
        Crop crop;
        crop.id = TableKey::text(c["id"]);
        crop.seed = engine::json_int(c, "seed", 0);
        crop.item = engine::json_int(c, "item", 0);
        if (crop.id.empty() || crop.seed <= 0 || crop.item <= 0) continue;
        crop.name = engine::json_str(c, "name", crop.id);
        crop.grow = engine::json_num(c, "grow", 60);
        const Json& y = engine::json_array(c, "yield");
        // Without two numbers the default range of 2 to 4 stays.
        if (y.size() >= 2 && y[0].is_number() && y[1].is_number()) {
            crop.yield_min = engine::to_int(y[0], 2);
            crop.yield_max = engine::to_int(y[1], 4);
        }
        crop.min_level = engine::json_int(c, "min_level", 1);
        crop.xp = engine::json_int(c, "xp", 5);
        // A malformed stage is dropped, so later ones move down an index, and FarmingView picks
        // pictures by that index.
        for (const Json& s : engine::json_array(c, "stages"))
            if (auto sp = sprite(s)) crop.stages.push_back(*sp);
        TableKey::put(t.crops, std::move(crop));
    }
    const Json& f = engine::json_object(r, "field");
    t.field = {int(engine::json_int(f, "x", 0)), int(engine::json_int(f, "y", 0)),
               int(std::clamp<int64_t>(engine::json_int(f, "cols", 0), 0, 4096)),
               int(std::clamp<int64_t>(engine::json_int(f, "rows", 0), 0, 4096))};
    const Json& lx = engine::json_object(r, "level_xp");
    t.base = engine::json_num(lx, "base", 50);
    t.pow = engine::json_num(lx, "pow", 1.45);
    t.add = engine::json_num(lx, "add", 30);
    t.seed_stage = engine::json_num(r, "seed_stage", 0.15);
    t.seed_back = engine::json_num(r, "seed_back", 0.35);
    if (auto s = sprite(engine::json_array(r, "soil_dry"))) t.soil_dry = *s;
    if (auto s = sprite(engine::json_array(r, "soil_tilled"))) t.soil_tilled = *s;
    return t;
}

FarmingTable FarmingTable::load() { return from(engine::read_json_object(engine::data_path(FILE)).value_or(Json())); }

// The pointer leads into `crops`, so it dies when that vector changes or the table is replaced.
const FarmingTable::Crop* FarmingTable::crop(std::string_view id) const {
    for (const Crop& c : crops)
        if (c.id == id) return &c;
    return nullptr;
}

int64_t FarmingTable::need(int64_t lv) const {
    // A table with a huge curve saturates instead of overflowing.
    auto whole = [](double v) { return std::isfinite(v) ? int64_t(std::clamp(std::floor(v), -1e18, 1e18)) : int64_t(1e18); };
    // Each term is capped at 1e18 on its own, so the sum still fits int64. With the defaults level
    // 1 needs 50 + 30 = 80 and level 2 needs 136 + 30 = 166.
    return whole(base * std::pow(double(lv), pow)) + whole(add);
}

// Pays for one level after another from the total: with the defaults, 100 pays 80 for level 2, and
// the 20 left do not reach 166, so the answer is 2.
int64_t FarmingTable::level(int64_t xp) const {
    int64_t lv = 1;
    while (lv < MAX_LEVEL) {
        const int64_t n = need(lv);
        if (xp < n) break;
        xp -= n;
        ++lv;
    }
    return lv;
}

// Minutes do not roll over into hours: 125 gives "2m 05s" and 3600 gives "60m 00s".
std::string FarmingTable::time_text(int64_t s) {
    if (s >= 60) return engine::format("%dm %02ds", {s / 60, s % 60});
    return engine::format("%ds", {s});
}

}  // namespace tavri
