#pragma once
// The item shops and skill trainers of data/shop_stock.json: the sell ratio, the shop a
// door gets when the table does not describe it, the shops by door cell (in file order)
// and the trainers by door cell. A missing or malformed table leaves the defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class ShopStock {
public:
    static constexpr const char* PATH = "data/shop_stock.json";

    double sell_ratio = 0.5;
    engine::Json default_shop = shop_record(engine::Json::object());
    std::vector<std::pair<engine::Cell, engine::Json>> shops;
    std::vector<std::pair<engine::Cell, std::string>> spell_shops;

    // `path` empty: the packaged table.
    static ShopStock load(const std::string& path = "");
    // A shop entry of the table in its clean form: "name", "items" (prices above 0),
    // "buys" (texts), "station" only when not empty.
    static engine::Json shop_record(const engine::Json& raw);
    // A stock key: an item id written as a whole number, nothing else.
    static std::optional<int64_t> item_id(std::string_view key);
    // A stock price as a whole number; 0 for anything that is not a number.
    static int64_t price(const engine::Json& v);
};

}  // namespace tavri
