#include "world/world_effects.hpp"

#include <algorithm>

#include "core/assets.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

void WorldEffects::float_text(engine::Vec2 pos, const std::string& text, engine::Color color, int size) {
    if (!enabled || text.empty()) return;
    floats_.push_back({pos, text, color, std::clamp(size, 6, 96), 0});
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
        st.outline = 3;
        st.outline_color = {0, 0, 0, 1 - k};
        st.filter = engine::Filter::linear;
        engine::TextPainter::line(canvas, fonts, st, f.text, {f.pos.x - FLOAT_LEFT, f.pos.y - FLOAT_RISE * k});
    }
}

}  // namespace tavri
