/*
 * Builds item icons from sprite frames, recolours them on a CPU copy of the pixels and caches them
 * by item id. While making a tiered icon, icon() also records its tier pair and quality under the
 * texture's id, and the lookup methods read those records back. An icon must therefore have been
 * made by icon() before its texture can be recognised. Element symbols are cut from one sheet and
 * cached by element index; elem_bb writes picture names that image_for_markup resolves to the same
 * symbols.
 */
#include "core/item_icons.hpp"

#include <algorithm>
#include <optional>

#include "core/assets.hpp"
#include "core/items.hpp"
#include "engine/core/json.hpp"

namespace tavri {

using engine::Json;

namespace {

// Three numbers of a colour list, or nothing when the list holds fewer.
std::optional<std::array<double, 3>> rgb_of(const Json& def, std::string_view key) {
    const Json& a = engine::json_array(def, key);
    if (a.size() < 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number()) return std::nullopt;
    return std::array<double, 3>{engine::to_num(a[0], 0), engine::to_num(a[1], 0), engine::to_num(a[2], 0)};
}

// Paints a copy and wraps it in a new texture with the same filter, so the sprite that other users
// of the source texture see keeps its colours.
template <class F>
engine::TextureRef repaint(const engine::TextureRef& tex, F&& paint) {
    engine::Image img = tex->to_image();
    if (img.empty()) return tex;  // no CPU copy: left as it was
    paint(img);
    return engine::Texture::from_image(std::move(img), tex->filter());
}

// Clamps to 0..1 and rounds to the nearest byte; 0.5 gives 128.
uint8_t channel(double v) { return v <= 0 ? 0 : v >= 1 ? 255 : uint8_t(v * 255.0 + 0.5); }

}  // namespace

ItemIcons& ItemIcons::instance() {
    static ItemIcons icons;
    return icons;
}

void ItemIcons::clear() {
    icons_.clear();
    tiers_.clear();
    qualities_.clear();
    elem_icons_.clear();
}

// Replaces the hue: each pixel is reduced to its brightness, lifted by 1.7 and capped at 1, then
// multiplied into the given colour. A grey of 100 with r = 0.5 gives a red of 85, and greys from
// 150 up reach the full colour. Alpha is kept.
void ItemIcons::colorize(engine::Image& img, double r, double g, double b) {
    for (int y = 0; y < img.height(); ++y)
        for (engine::Pixel* p = img.row(y), *end = p + img.width(); p != end; ++p) {
            if (p->a == 0) continue;
            double l = std::min((0.3 * p->r + 0.59 * p->g + 0.11 * p->b) / 255.0 * 1.7, 1.0);
            p->r = channel(l * r), p->g = channel(l * g), p->b = channel(l * b);
        }
}

// Multiplies each channel, so the picture keeps its own shades, unlike colorize. Factors above 1
// brighten until the channel is full: 200 times 1.5 stops at 255.
void ItemIcons::tint(engine::Image& img, double r, double g, double b) {
    for (int y = 0; y < img.height(); ++y)
        for (engine::Pixel* p = img.row(y), *end = p + img.width(); p != end; ++p) {
            if (p->a == 0) continue;
            p->r = channel(std::min(p->r / 255.0 * r, 1.0));
            p->g = channel(std::min(p->g / 255.0 * g, 1.0));
            p->b = channel(std::min(p->b / 255.0 * b, 1.0));
        }
}

engine::TextureRef ItemIcons::icon(int64_t id) {
    if (auto it = icons_.find(id); it != icons_.end()) return it->second;
    engine::TextureRef tex;
    const Json& def = Items::instance().get_item(id);
    if (!def.empty()) {
        int64_t pack = engine::json_int(def, "pack", -1), si = engine::json_int(def, "si", -1);
        const Json& frames = Assets::instance().frames(pack, si, "1", engine::json_str(def, "group", "items"));
        if (!frames.empty() && frames[0].is_object())
            tex = Assets::instance().sprite(pack, engine::json_int(frames[0], "id", -1)).tex;
    }
    if (tex) {
        if (auto c = rgb_of(def, "colorize"))
            tex = repaint(tex, [&](engine::Image& img) { colorize(img, (*c)[0], (*c)[1], (*c)[2]); });
        // Runs on the result of colorize when an item has both; swapping the two would let
        // colorize wipe out the tint's hue.
        if (auto t = rgb_of(def, "tint"))
            tex = repaint(tex, [&](engine::Image& img) { tint(img, (*t)[0], (*t)[1], (*t)[2]); });
        if (engine::json_int(def, "tier", 0) >= 1) {
            // Items sharing one picture still need icons the overlay can tell apart.
            tex = engine::Texture::region(tex, 0, 0, tex->width(), tex->height());
            // The keys are the ids of the new region texture, so these entries must follow its
            // creation. Untiered items get no entry and read back as zeros.
            tiers_[tex->id()] = Items::tier_of_def(def);
            qualities_[tex->id()] = int(engine::json_int(def, "quality", 0));
        }
    }
    // A missing picture is stored as null too, so later calls for that id return at once until
    // clear().
    icons_[id] = tex;
    return tex;
}

std::pair<int, int> ItemIcons::tier_of_tex(const engine::TextureRef& tex) const {
    if (!tex) return {0, 0};
    auto it = tiers_.find(tex->id());
    return it == tiers_.end() ? std::pair<int, int>{0, 0} : it->second;
}

int ItemIcons::quality_of_tex(const engine::TextureRef& tex) const {
    if (!tex) return 0;
    auto it = qualities_.find(tex->id());
    return it == qualities_.end() ? 0 : it->second;
}

engine::Color ItemIcons::enchant_color(int64_t level) const {
    if (level < 1 || !hooks.enchant_color) return {0, 0, 0, 0};
    return hooks.enchant_color(level);
}

engine::Color ItemIcons::sparkle_color(const engine::TextureRef& tex) const {
    // The second number of the tier pair is the enchant level.
    return enchant_color(tier_of_tex(tex).second);
}

engine::TextureRef ItemIcons::elem_icon(std::string_view el) {
    // An unknown element has a negative index, which is raised to 0 and shares the first symbol.
    int i = std::max(0, Items::elem_index(el));
    if (auto it = elem_icons_.find(i); it != elem_icons_.end()) return it->second;
    engine::TextureRef sheet = Assets::instance().ui("icons_symbols");
    int cell = Items::ELEM_ICON[size_t(i)];
    engine::TextureRef t =
        sheet ? engine::Texture::region(sheet, cell * ELEM_CELL, 0, ELEM_CELL, ELEM_CELL) : nullptr;
    // Only a successful cut is cached, so a sheet that was not available is asked for again next
    // time.
    if (t) elem_icons_[i] = t;
    return t;
}

// An unknown element gets the "hit" picture and white text, but keeps the given name as its label.
std::string ItemIcons::elem_bb(std::string_view el, int px) {
    int i = Items::elem_index(el);
    std::string name = i >= 0 ? std::string(Items::ELEMENTS[size_t(i)]) : "hit";
    std::string label = i >= 0 ? std::string(Items::ELEM_LABEL[size_t(i)]) : std::string(el);
    std::string color = i >= 0 ? std::string(Items::ELEM_COLOR[size_t(i)]) : "#ffffff";
    std::string size = std::to_string(px);
    return "[img=" + size + "x" + size + "]" + std::string(ELEM_IMAGE_PREFIX) + name + "[/img][color=" + color +
           "]" + label + "[/color]";
}

engine::TextureRef ItemIcons::image_for_markup(const std::string& name) {
    // Matches the prefix at position 0 only; the rest of the name is the element.
    if (name.rfind(ELEM_IMAGE_PREFIX, 0) != 0) return nullptr;
    return elem_icon(std::string_view(name).substr(ELEM_IMAGE_PREFIX.size()));
}

}  // namespace tavri
