/*
 * Turns the shop table into typed, cleaned records. load reads the sell ratio, then passes the
 * default shop and each described shop through shop_record, so they all carry "name", "items" and
 * "buys" in the same form. A key that is not a cell costs only its own entry, with a warning.
 */
#include "world/shop_stock.hpp"

#include <algorithm>
#include <charconv>

#include "core/saturating.hpp"
#include "core/table_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "world/cell_json.hpp"

namespace tavri {

std::optional<int64_t> ShopStock::item_id(std::string_view key) {
    int64_t v = 0;
    const char* end = key.data() + key.size();
    auto [at, ec] = std::from_chars(key.data(), end, v);
    // Both tests are needed: "12a" parses as 12 but stops before the end, while an empty or
    // out-of-range key sets the error.
    if (ec != std::errc() || at != end) return std::nullopt;
    return v;
}

int64_t ShopStock::price(const engine::Json& v) { return trunc_to_i64(engine::to_num(v, 0)); }

engine::Json ShopStock::shop_record(const engine::Json& raw) {
    engine::Json r = engine::Json::object();
    r["name"] = engine::json_str(raw, "name", "Toko Item");
    engine::Json items = engine::Json::object();
    for (const auto& [id, value] : engine::json_object(raw, "items").items()) {
        const int64_t p = price(value);
        // The price is tested after it becomes a whole number, so 0.9 turns into 0 and the item is
        // dropped, while 1.9 is stocked at 1.
        if (item_id(id) && p > 0) items[id] = p;
    }
    r["items"] = std::move(items);
    engine::Json buys = engine::Json::array();
    for (const auto& k : engine::json_array(raw, "buys"))
        if (k.is_string()) buys.push_back(k);
    r["buys"] = std::move(buys);
    std::string station = engine::json_str(raw, "station", "");
    if (!station.empty()) r["station"] = station;
    return r;
}

ShopStock ShopStock::load(const std::string& path) {
    ShopStock s;
    const std::string file = path.empty() ? engine::data_path(PATH) : path;
    auto table = TableFile::try_read(file);
    if (!table) return s;
    // Kept within 0 to 1, so a ratio of 1.5 counts as 1.
    s.sell_ratio = std::clamp(engine::json_num(*table, "sell_ratio", 0.5), 0.0, 1.0);
    s.default_shop = shop_record(engine::json_object(*table, "default"));
    for (const auto& [key, raw] : engine::json_object(*table, "shops").items()) {
        auto cell = CellJson::from_key(key);
        if (!cell) {
            engine::log_warning("shop_stock: shop key '" + key + "' is not a cell, skipped");
            continue;
        }
        s.shops.emplace_back(*cell, shop_record(raw));
    }
    for (const auto& [key, raw] : engine::json_object(*table, "spell_shops").items()) {
        auto cell = CellJson::from_key(key);
        if (!cell) {
            engine::log_warning("shop_stock: trainer key '" + key + "' is not a cell, skipped");
            continue;
        }
        s.spell_shops.emplace_back(*cell, engine::json_str(raw, "name", "Guru Sihir"));
    }
    return s;
}

}  // namespace tavri
