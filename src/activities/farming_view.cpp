/*
 * Paints the farm plots from the records Farming keeps, through a painter registered with the
 * world's layers. A first pass lays soil and then the seed or crop stage on each visible plot, and
 * a second pass writes the labels, so no neighbouring plot's picture covers a text. Sprites are
 * resolved through a cache that fills while drawing, which is why it is mutable.
 */
#include "activities/farming_view.hpp"

#include <algorithm>

#include "activities/farming.hpp"
#include "core/assets.hpp"
#include "core/gui_scene.hpp"
#include "core/item_icons.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"

namespace tavri {

using G = WorldGeometry;

namespace {

void draw_picture(engine::Canvas& canvas, engine::Cell c, const SpritePicture& pic, bool mirrored) {
    if (!pic.tex) return;
    engine::DrawOptions o;
    o.flip_h = mirrored;
    canvas.draw_rect(pic.tex,
                     {float(c.x * G::T + pic.draw_x(mirrored)), float(c.y * G::T + pic.off_y), float(pic.w), float(pic.h)},
                     o);
}

// Strict comparisons: a tile that merely shares an edge with the view does not count.
bool touches(engine::Cell c, const engine::Rect& v) {
    const float x = float(c.x * G::T), y = float(c.y * G::T);
    return x + G::T > v.x && y + G::T > v.y && x < v.x + v.w && y < v.y + v.h;
}

}  // namespace

// The painter captures `this` and draws through the Farming reference, so both must outlive its
// registration.
FarmingView::FarmingView(Farming& farming, WorldLayers& layers) : farming_(farming) {
    painter_ = layers.add_painter(WorldLayers::UNDER_BORDER,
                                  [this](engine::Canvas& canvas, const engine::Rect& view) { draw(canvas, view); });
}

void FarmingView::draw_sprite(engine::Canvas& canvas, engine::Cell c, const FarmingTable::Sprite& s) const {
    auto it = pictures_.find(s);
    // An empty picture is cached as well, so a sprite without a texture is not looked up again
    // each frame.
    if (it == pictures_.end()) {
        const StaticSprite st = Assets::instance().static_sprite(s.first, s.second);
        it = pictures_.emplace(s, Picture{st.pic, Assets::tf_flip_x(st.tf)}).first;
    }
    draw_picture(canvas, c, it->second.pic, it->second.mirrored);
}

void FarmingView::draw(engine::Canvas& canvas, const engine::Rect& view) const {
    const FarmingTable& t = farming_.table;
    for (const auto& [c, p] : farming_.plots()) {
        if (!touches(c, view)) continue;
        draw_sprite(canvas, c, p.state == Farming::dry ? t.soil_dry : t.soil_tilled);
        // A crop id the table does not know leaves bare soil.
        const FarmingTable::Crop* crop = p.crop.empty() ? nullptr : t.crop(p.crop);
        if (!crop) continue;
        if (p.stage == Farming::SEED_STAGE) {
            const engine::TextureRef icon = ItemIcons::instance().icon(crop->seed);
            if (!icon || icon->width() <= 0 || icon->height() <= 0) continue;
            // Scaled down to fit, never up.
            const float k = std::min(1.f, SEED_FIT * G::T / float(std::max(icon->width(), icon->height())));
            // An icon whose longer side is 0.9 of a tile gets k = 0.45 / 0.9 = 0.5; both sides
            // share k, so the proportions hold.
            const float w = icon->width() * k, h = icon->height() * k;
            const engine::Vec2 mid = G::center(c) + engine::Vec2{0, 4};
            canvas.draw_rect(icon, {mid.x - w / 2, mid.y - h / 2, w, h});
        } else if (p.stage >= 0 && size_t(p.stage) < crop->stages.size()) {
            draw_sprite(canvas, c, crop->stages[size_t(p.stage)]);
        }
    }
    // Without a GUI scene the plots are drawn but their labels are not.
    if (!GuiScene::gui()) return;
    engine::FontLibrary& fonts = engine::FontLibrary::global();
    for (const auto& [c, p] : farming_.plots()) {
        if (p.label.empty() || !touches(c, view)) continue;
        engine::TextStyle st;
        st.font = {"", LABEL_SIZE};
        st.color = p.label_color;
        st.outline = 2;
        st.filter = engine::Filter::linear;
        engine::TextPainter::block(canvas, fonts, st, {p.label}, {float(c.x * G::T), float(c.y * G::T), float(G::T), 14},
                                   engine::HAlign::center, engine::VAlign::top);
    }
}

}  // namespace tavri
