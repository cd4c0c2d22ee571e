#include "world/world_effects.hpp"

#include <algorithm>
#include <cmath>

#include "core/assets.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

namespace {

// The line of a floating text with its outline, as the interface font sets it; the width
// is a fair guess of the glyphs' run, enough to tell which texts meet.
engine::Vec2 float_size(const std::string& text, int size) {
    size_t glyphs = 0;
    for (const char c : text) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const float outline = 2.f * WorldEffects::FLOAT_OUTLINE;
    return {std::ceil(0.7f * float(size) * float(glyphs)) + outline, std::ceil(1.17f * float(size)) + outline};
}

}  // namespace

engine::Rect WorldEffects::FloatText::box() const {
    const engine::Vec2 sz = float_size(text, size);
    const float rise = FLOAT_RISE * float(std::clamp(age / FLOAT_TIME, 0.0, 1.0));
    return {pos.x - FLOAT_LEFT, pos.y - rise - sz.y, sz.x, sz.y};
}

void WorldEffects::float_text(engine::Vec2 pos, const std::string& text, engine::Color color, int size) {
    if (!enabled || text.empty()) return;
    FloatText f{pos, text, color, std::clamp(size, 6, 96), 0};
    // All rise alike: one that starts clear of the others stays clear of them.
    for (bool moved = true; moved;) {
        moved = false;
        for (const FloatText& o : floats_) {
            const engine::Rect in_way = o.box();
            if (!f.box().intersects(in_way)) continue;
            f.pos.y = in_way.y - FLOAT_GAP;
            moved = true;
        }
    }
    floats_.push_back(std::move(f));
}

void WorldEffects::play_fx(int64_t fx_id, engine::Cell cell, float scale) {
    if (!enabled || fx_id <= 0) return;
    const engine::Json& frames = Assets::instance().frames(FX_PACK, fx_id, "1", "effects");
    if (!frames.is_array() || frames.empty()) return;
    effects_.push_back({fx_id, cell, scale > 0 ? scale : 1.f, frames, 0, 0});
}

void WorldEffects::advance(double dt) {
    for (auto& f : floats_) f.age += dt;
    std::erase_if(floats_, [](const FloatText& f) { return f.age >= FLOAT_TIME; });
    for (auto& e : effects_) {
        e.in_frame_ms += dt * 1000.0;
        while (e.frame < e.frames.size()) {
            const double hold = engine::json_num(e.frames[e.frame], "p", FX_FRAME_MS);
            const double ms = hold > 0 ? hold : FX_FRAME_MS;
            if (e.in_frame_ms < ms) break;
            e.in_frame_ms -= ms;
            ++e.frame;
        }
    }
    std::erase_if(effects_, [](const Effect& e) { return e.frame >= e.frames.size(); });
}

void WorldEffects::clear() {
    floats_.clear();
    effects_.clear();
}

void WorldEffects::draw_effects(engine::Canvas& canvas) const {
    for (const auto& e : effects_) {
        const engine::Json& f = e.frames[e.frame];
        const SpritePicture& pic = Assets::instance().sprite(FX_PACK, engine::json_int(f, "id", 0));
        if (!pic.tex) continue;
        // The frame's offset is from its cell's corner; moved by half a cell so the
        // animation centres on the cell, then scaled about that centre.
        const engine::Vec2 centre = WorldGeometry::center(e.cell);
        const engine::Vec2 at = centre + engine::Vec2{float(pic.off_x) - 32, float(pic.off_y) - 32} * e.scale;
        canvas.draw_rect(pic.tex, {at.x, at.y, pic.w * e.scale, pic.h * e.scale});
    }
}

void WorldEffects::draw_floats(engine::Canvas& canvas, engine::FontLibrary& fonts) const {
    for (const auto& f : floats_) {
        const float k = float(std::clamp(f.age / FLOAT_TIME, 0.0, 1.0));
        engine::TextStyle st;
        st.font = {"", f.size};
        st.color = f.color;
        st.color.a *= 1 - k;
        st.outline = FLOAT_OUTLINE;
        st.outline_color = {0, 0, 0, 1 - k};
        st.filter = engine::Filter::linear;
        const engine::Rect b = f.box();
        engine::TextPainter::line(canvas, fonts, st, f.text, {b.x, b.y + b.h - engine::TextPainter::block_size(fonts, st, {f.text}).y});
    }
}

}  // namespace tavri
