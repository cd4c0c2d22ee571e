#include "world/skin_stock.hpp"

#include "core/table_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

SkinStock SkinStock::load(const std::string& path) {
    SkinStock s;
    auto table = TableFile::try_read(path.empty() ? engine::data_path(PATH) : path);
    if (!table) return s;
    s.name = engine::json_str(*table, "name", "Toko Skin");
    for (const auto& [id, raw] : engine::json_object(*table, "skins").items()) {
        const double price = engine::json_num(raw, "price", 0);
        if (price <= 0) {
            engine::log_warning("skin_stock: skin '" + id + "' has no price above 0, skipped");
            continue;
        }
        engine::Json look = engine::json_object(raw, "look");
        engine::Json rec = engine::Json::object();
        rec["name"] = engine::json_str(raw, "name", id);
        rec["price"] = raw["price"];
        rec["desc"] = engine::json_str(raw, "desc", "");
        rec["look"] = look;
        rec["look_f"] = raw.contains("look_f") && raw["look_f"].is_object() ? raw["look_f"] : look;
        s.skins[id] = std::move(rec);
    }
    return s;
}

}  // namespace tavri
