#pragma once
// The skin shop's catalogue, data/skin_stock.json: the shop's name and the skins by id,
// each with a name, a platinum price above 0, a description and a look for each gender.
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class SkinStock {
public:
    static constexpr const char* PATH = "data/skin_stock.json";

    std::string name = "Toko Skin";
    engine::Json skins = engine::Json::object();

    static SkinStock load(const std::string& path = "");

    // The skin's look for a gender: "look_f" for "female" when it has one, else "look".
    static engine::Json skin_look(const engine::Json& skin, std::string_view gender);
    // The base look cut to the look keys with their defaults filled in, then every look
    // key the skin names written over it.
    static engine::Json compose(const engine::Json& base, const engine::Json& skin_look);
};

}  // namespace tavri
