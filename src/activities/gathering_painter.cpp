/*
 * Draws the harvest onto the world: node sprites, their labels, strike effects, the progress bar
 * with its caption and note, and the rising gains. The constructor registers one callback per kind
 * of drawing, and the world's layers decide when each runs. The callbacks read nodes, progress and
 * text from Gathering when called and change none of it, so the state has to be up to date before
 * a frame is drawn. They capture this, so the painter must stay in place while they are
 * registered.
 */
#include "activities/gathering_painter.hpp"

#include <algorithm>

#include "activities/gathering.hpp"
#include "core/assets.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr float T = WorldGeometry::T;

engine::Color color_of(Rgb c, float a = 1) { return {float(c.r), float(c.g), float(c.b), a}; }

// Strict comparisons: rectangles that only share an edge do not touch.
bool touches(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// One outlined line centred on x with its vertical middle on y.
void centred(engine::Canvas& canvas, const std::string& text, int size, engine::Color color, float x, float y) {
    auto& fonts = engine::FontLibrary::global();
    engine::TextStyle st;
    st.font = {"", size};
    st.color = color;
    st.outline = 3;
    st.filter = engine::Filter::linear;
    const engine::Vec2 sz = engine::TextPainter::block_size(fonts, st, {text});
    engine::TextPainter::line(canvas, fonts, st, text, {x - sz.x / 2, y - sz.y / 2});
}

}  // namespace

// Each part goes to its own layer, so that, for example, gains and labels can be ordered against
// the world separately from the node sprites.
GatheringPainter::GatheringPainter(Gathering& gathering, World& world) : g_(gathering), world_(world) {
    WorldLayers& layers = world.layers();
    figures_ = layers.add_figures([this](const engine::Rect& v, std::vector<MapView::Figure>& out) { figures(v, out); });
    labels_ = layers.add_painter(WorldLayers::OVERHEAD_TEXT, [this](engine::Canvas& c, const engine::Rect& v) { labels(c, v); });
    effects_ = layers.add_painter(WorldLayers::EFFECTS, [this](engine::Canvas& c, const engine::Rect&) { effects(c); });
    bar_ = layers.add_painter(WorldLayers::PLAYER_BAR, [this](engine::Canvas& c, const engine::Rect&) { player_bar(c); });
    floats_ = layers.add_painter(WorldLayers::FLOATS, [this](engine::Canvas& c, const engine::Rect&) { floats(c); });
}

void GatheringPainter::figures(const engine::Rect& view, std::vector<MapView::Figure>& out) const {
    for (const auto& [cell, n] : g_.nodes) {
        if (!n.has_sprite() || !n.spr.tex || !touches(n.rect, view)) continue;
        // The closure keeps this pointer and runs later, so the node must not be removed between
        // collecting the figures and drawing them.
        const ResourceNode* np = &n;
        out.push_back({float(cell.y * T + T), [np](engine::Canvas& c) {
                           engine::DrawOptions o;
                           o.flip_h = np->mirrored;
                           o.modulate = color_of(np->tint);
                           // The shake moves only the picture; the label is placed from n.rect and
                           // stays still.
                           const engine::Vec2 at = np->spr_base + np->shake;
                           c.draw_rect(np->spr.tex, {at.x, at.y, float(np->spr.w), float(np->spr.h)}, o);
                       },
                       true});
    }
}

void GatheringPainter::labels(engine::Canvas& canvas, const engine::Rect& view) const {
    for (const auto& [cell, n] : g_.nodes) {
        // The label sits above the picture, so the test reaches 24 px further and a label can
        // still show when its picture is just out of view.
        if (!touches(n.rect.grow(0, 24, 0, 0), view)) continue;
        // 12 px above the picture's top or the tile's, whichever is higher.
        const float top = std::min(n.rect.y, float(cell.y * T));
        centred(canvas, n.label, LABEL_SIZE, color_of(n.label_color), cell.x * T + T / 2, top - 12 - LABEL_SIZE / 2.f);
    }
}

void GatheringPainter::effects(engine::Canvas& canvas) const { g_.fx.draw_effects(canvas); }

// Bar and note are independent: a note such as the reason for a stop is still shown after the
// harvest and its bar have ended.
void GatheringPainter::player_bar(engine::Canvas& canvas) const {
    if (world_.player_hidden()) return;
    const engine::Vec2 foot = world_.movement().foot_position();
    const float cx = foot.x + T / 2;
    if (g_.bar_shown()) {
        auto back = Assets::instance().ui("statusbar_grey_125");
        auto front = Assets::instance().ui("statusbar_monster_125");
        // Without both images only the bar is left out; the caption is still drawn.
        if (back && front) {
            // The bar is shown at half the image's size.
            const float w = back->width() * 0.5f, h = back->height() * 0.5f;
            const engine::Rect r{cx - w / 2, foot.y - BAR_ABOVE - h / 2, w, h};
            canvas.draw_rect(back, r);
            const float f = float(g_.progress());
            // Source and target are cut by the same fraction, so the filling is revealed, not
            // squeezed: at f = 0.25 a 120 px image gives its left 30 px, drawn 15 px wide.
            if (f > 0) canvas.draw_sub(front, {0, 0, front->width() * f, float(front->height())}, {r.x, r.y, r.w * f, r.h});
        }
        centred(canvas, g_.caption(), CAPTION_SIZE, {1.0f, 0.95f, 0.7f, 1}, cx, foot.y - CAPTION_ABOVE);
    }
    if (g_.note_shown()) centred(canvas, g_.note(), NOTE_SIZE, {1.0f, 0.6f, 0.2f, 1}, cx, foot.y - NOTE_ABOVE);
}

void GatheringPainter::floats(engine::Canvas& canvas) const {
    g_.fx.draw_floats(canvas, engine::FontLibrary::global());
}

}  // namespace tavri
