#include "world/skin_stock.hpp"

#include "core/outfit.hpp"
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

engine::Json SkinStock::skin_look(const engine::Json& skin, std::string_view gender) {
    const engine::Json& f = engine::json_object(skin, "look_f");
    if (gender == "female" && !f.empty()) return f;
    return engine::json_object(skin, "look");
}

engine::Json SkinStock::compose(const engine::Json& base, const engine::Json& skin_look) {
    using O = Outfit;
    engine::Json look = {
        {"body", engine::json_int(base, "body", O::DEF_BODY)},
        {"body_pack", engine::json_int(base, "body_pack", O::PACK)},
        {"face", engine::json_int(base, "face", O::DEF_FACE)},
        {"face_pack", engine::json_int(base, "face_pack", O::PACK)},
        {"hair", engine::json_int(base, "hair", O::DEF_HAIR)},
        {"hair_pack", engine::json_int(base, "hair_pack", O::PACK)},
        {"hair_color", engine::json_str(base, "hair_color", std::string(O::DEF_HAIR_COLOR))},
        {"skin", engine::json_str(base, "skin", std::string(O::DEF_SKIN))},
        {"body_color", engine::json_str(base, "body_color", std::string(O::DEF_BODY_COLOR))},
        {"body_color2", engine::json_str(base, "body_color2", std::string(O::DEF_BODY_COLOR2))},
    };
    // The two colours without a default belong to the look only when the base has them.
    for (const char* k : {"helm_color", "eye_color"})
        if (base.is_object() && base.contains(k) && base[k].is_string()) look[k] = base[k];
    if (skin_look.is_object())
        for (const auto& [k, v] : skin_look.items())
            if (look.contains(k) || std::string_view(k) == "helm_color" || std::string_view(k) == "eye_color")
                look[k] = v;
    return look;
}

}  // namespace tavri
