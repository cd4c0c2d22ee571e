#pragma once
// The item pictures every screen shows: each item's icon (recoloured by its `colorize` and
// `tint` and made once), the registries that let an icon overlay read tier, enchant and
// quality back from the texture alone, and the element symbols with their markup.
//
// The enchant colours, skill-book labels and book experience belong to the gathering
// rules, which sit above this library; the program installs them as hooks. Unset hooks
// give no colour, the kind's own name and 0.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/color.hpp"
#include "engine/gfx/image.hpp"
#include "engine/gfx/texture.hpp"

namespace tavri {

class ItemIcons {
public:
    struct Hooks {
        std::function<engine::Color(int64_t level)> enchant_color;
        std::function<std::string(std::string_view kind)> book_label;
        std::function<int64_t(int64_t tier)> book_xp;
    };
    static constexpr int ELEM_CELL = 23;
    // Rich-text picture names of the element symbols start with this.
    static constexpr std::string_view ELEM_IMAGE_PREFIX = "elem:";

    static ItemIcons& instance();
    Hooks hooks;

    // The item's icon, null for an unlisted item or one without a picture; cached.
    engine::TextureRef icon(int64_t id);
    // What the registries hold for an icon texture; (0, 0) and 0 for anything else.
    std::pair<int, int> tier_of_tex(const engine::TextureRef& tex) const;
    int quality_of_tex(const engine::TextureRef& tex) const;
    // Colour of an enchant level (1 and up), fully transparent below 1.
    engine::Color enchant_color(int64_t level) const;
    engine::Color sparkle_color(const engine::TextureRef& tex) const;

    // Symbol cell of an element (cell 0 for an unknown one), cached.
    engine::TextureRef elem_icon(std::string_view el);
    // Symbol picture drawn px by px followed by the element's label in its colour.
    static std::string elem_bb(std::string_view el, int px = 16);
    // Resolves rich-text picture names made by elem_bb; null for other names.
    engine::TextureRef image_for_markup(const std::string& name);

    // Pixel maths of `colorize` and `tint`, on every visible pixel.
    static void colorize(engine::Image& img, double r, double g, double b);
    static void tint(engine::Image& img, double r, double g, double b);

    // Forgets every icon and registry entry (tests that swap tables).
    void clear();

private:
    ItemIcons() = default;
    std::unordered_map<int64_t, engine::TextureRef> icons_;
    std::unordered_map<uint64_t, std::pair<int, int>> tiers_;
    std::unordered_map<uint64_t, int> qualities_;
    std::map<int, engine::TextureRef> elem_icons_;
};

}  // namespace tavri
