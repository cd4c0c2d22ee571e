/*
 * Loads the skins on sale and works out the look a character has when wearing one. load keeps file
 * looks partial, holding just the recognised keys with usable values. For display, skin_look picks
 * the variant for the gender, and compose lays it over a base that pick_look has completed with
 * defaults.
 */
#include "world/skin_stock.hpp"

#include <cctype>

#include "core/outfit.hpp"
#include "core/table_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

namespace {

// The whole-number keys must be the first INT_KEYS entries of LOOK_KEYS; the rest are treated as
// colours.
bool is_int_key(std::string_view k) {
    for (size_t i = 0; i < SkinStock::INT_KEYS; ++i)
        if (SkinStock::LOOK_KEYS[i] == k) return true;
    return false;
}

bool is_look_key(std::string_view k) {
    for (auto key : SkinStock::LOOK_KEYS)
        if (key == k) return true;
    return false;
}

// The look keys of a file look, whole numbers read as whole numbers, colours checked.
engine::Json read_look(const engine::Json& raw) {
    // A key with an unusable value is left out, not defaulted, so compose later keeps the base's
    // value for it.
    engine::Json look = engine::Json::object();
    if (!raw.is_object()) return look;
    for (const auto& [k, v] : raw.items()) {
        if (!is_look_key(k)) continue;
        if (is_int_key(k)) {
            if (v.is_number()) look[k] = engine::json_int(raw, k, 0);
        } else if (std::string c = SkinStock::hex_color(v); !c.empty()) {
            look[k] = c;
        }
    }
    return look;
}

}  // namespace

SkinStock SkinStock::load(const std::string& path) {
    SkinStock s;
    const std::string file = path.empty() ? engine::data_path(PATH) : path;
    auto text = engine::read_text(file);
    if (!text) {
        engine::log_warning("Tidak bisa membaca " + file);
        return s;
    }
    auto table = engine::parse_json(*text);
    if (!table || !table->is_object()) {
        engine::log_warning("Format " + file + " tidak valid");
        return s;
    }
    s.name = engine::json_str(*table, "name", "Toko Skin");
    for (const auto& [id, raw] : engine::json_object(*table, "skins").items()) {
        if (!raw.is_object()) continue;
        // Only this skin is dropped; the others still load.
        if (engine::json_int(raw, "price", 0) <= 0) {
            engine::log_warning(engine::format("Harga skin tidak valid di %s: %s", {file, std::string(id)}));
            continue;
        }
        engine::Json rec = engine::Json::object();
        rec["name"] = engine::json_str(raw, "name", id);
        rec["price"] = engine::json_int(raw, "price", 0);
        rec["desc"] = engine::json_str(raw, "desc", "");
        rec["look"] = read_look(engine::json_object(raw, "look"));
        // Without "look_f" the record gets a copy of "look". A "look_f" that is not an object
        // becomes an empty look, which changes nothing when composed.
        rec["look_f"] = raw.contains("look_f") ? read_look(raw["look_f"]) : rec["look"];
        s.skins[id] = std::move(rec);
    }
    return s;
}

engine::Json SkinStock::look_default(std::string_view key) {
    using O = Outfit;
    if (key == "body") return O::DEF_BODY;
    if (key == "face") return O::DEF_FACE;
    if (key == "hair") return O::DEF_HAIR;
    // Reached only by whole-number keys not named above, so the tests for body, face and hair have
    // to stay ahead of it.
    if (is_int_key(key)) return O::PACK;
    if (key == "skin") return std::string(O::DEF_SKIN);
    if (key == "hair_color") return std::string(O::DEF_HAIR_COLOR);
    if (key == "body_color") return std::string(O::DEF_BODY_COLOR);
    // Catches whatever is left, so a new colour key without a line of its own would get this
    // default too.
    return std::string(O::DEF_BODY_COLOR2);
}

// Returns the digits without a leading '#', in their given case, or an empty string as the sign of
// refusal: "#FA0" gives "FA0", while "#FA" fails on length.
std::string SkinStock::hex_color(const engine::Json& v) {
    if (!v.is_string()) return "";
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return "";
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
    return s;
}

engine::Json SkinStock::pick_look(const engine::Json& src) {
    engine::Json look = engine::Json::object();
    for (auto k : LOOK_KEYS) {
        const std::string key(k);
        // A value present in the source is taken as it is, without a type or colour check; only a
        // missing key gets the default. The result therefore holds every look key.
        look[key] = src.is_object() && src.contains(key) ? src[key] : look_default(k);
    }
    return look;
}

engine::Json SkinStock::skin_look(const engine::Json& skin, std::string_view gender) {
    // A female look that is absent or not an object falls through to the common "look".
    if (gender == "female" && skin.is_object() && skin.contains("look_f") && skin["look_f"].is_object())
        return skin["look_f"];
    return engine::json_object(skin, "look");
}

engine::Json SkinStock::compose(const engine::Json& base, const engine::Json& skin_look) {
    // The base is completed first and the skin written over it, so a skin that sets only
    // "hair_color" changes that and leaves the rest. Keys outside LOOK_KEYS are ignored.
    engine::Json look = pick_look(base);
    if (skin_look.is_object())
        for (const auto& [k, v] : skin_look.items())
            if (is_look_key(k)) look[k] = v;
    return look;
}

}  // namespace tavri
