#pragma once
// The skin shop's catalogue, data/skin_stock.json: the shop's name and the skins by id,
// each with a name, a platinum price above 0, a description and a look for each gender.
// A skin's look holds only the ten look keys; a colour that is no hex colour is dropped
// so the character's own colour shows through. Also the look helpers the shop and the
// world share to rebuild the look of a worn skin.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class SkinStock {
public:
    static constexpr const char* PATH = "data/skin_stock.json";
    static constexpr std::array<std::string_view, 10> LOOK_KEYS = {
        "body", "face", "hair", "body_pack", "face_pack", "hair_pack", "skin", "hair_color", "body_color",
        "body_color2"};
    static constexpr size_t INT_KEYS = 6;  // the first six keys are whole numbers

    std::string name = "Toko Skin";
    engine::Json skins = engine::Json::object();

    static SkinStock load(const std::string& path = "");

    // The default of a look key.
    static engine::Json look_default(std::string_view key);
    // A colour of 3, 4, 6 or 8 hex digits, with or without '#', without the '#'; "" otherwise.
    static std::string hex_color(const engine::Json& v);
    // The ten look keys of src, each defaulted when src lacks it; nothing else.
    static engine::Json pick_look(const engine::Json& src);
    // The skin's look for a gender: "look_f" for "female" when it has one, else "look".
    static engine::Json skin_look(const engine::Json& skin, std::string_view gender);
    // pick_look of the base, with every look key the skin names written over it.
    static engine::Json compose(const engine::Json& base, const engine::Json& skin_look);
};

}  // namespace tavri
