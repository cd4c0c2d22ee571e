#pragma once
// The skin shop's catalogue, data/skin_stock.json: the shop's name and the skins by id,
// each with a name, a platinum price above 0, a description and a look for each gender.
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class SkinStock {
public:
    static constexpr const char* PATH = "data/skin_stock.json";

    std::string name = "Toko Skin";
    engine::Json skins = engine::Json::object();

    static SkinStock load(const std::string& path = "");
};

}  // namespace tavri
