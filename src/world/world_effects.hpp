#pragma once
// The world's shared feedback in map space: floating texts that rise and fade above a
// head, and short effect animations from the effects pack played on a cell. Both are
// advanced by the world's frame and vanish by themselves; the server keeps none.
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/color.hpp"

namespace engine {
class FontLibrary;
}

namespace tavri {

class WorldEffects {
public:
    static constexpr double FLOAT_TIME = 0.9;
    static constexpr float FLOAT_RISE = 34, FLOAT_LEFT = 20, FLOAT_GAP = 2;
    static constexpr int FLOAT_OUTLINE = 3;
    static constexpr int FX_PACK = 2;
    static constexpr double FX_FRAME_MS = 120;

    struct FloatText {
        engine::Vec2 pos;  // where it started, before the rise: 20 px right of its left edge, on its bottom edge
        std::string text;
        engine::Color color;
        int size = 14;
        double age = 0;
        // Where it is now, by the size of its line (map pixels).
        engine::Rect box() const;
    };
    struct Effect {
        int64_t id = 0;
        engine::Cell cell;
        float scale = 1;
        engine::Json frames;  // {"id", "p"} records
        size_t frame = 0;
        double in_frame_ms = 0;
    };

    // Off on the dedicated server: nothing is kept or drawn there.
    bool enabled = true;

    // `pos` is the line the text stands on at its start, usually just above a head's name.
    // A text that would cover one still rising starts above it instead.
    void float_text(engine::Vec2 pos, const std::string& text, engine::Color color, int size = 14);
    // Nothing for an id of 0 or below, or one the effects pack has no frames for.
    void play_fx(int64_t fx_id, engine::Cell cell, float scale = 1);
    void advance(double dt);
    void clear();

    void draw_effects(engine::Canvas& canvas) const;
    void draw_floats(engine::Canvas& canvas, engine::FontLibrary& fonts) const;

    const std::vector<FloatText>& floats() const { return floats_; }
    const std::vector<Effect>& effects() const { return effects_; }

private:
    std::vector<FloatText> floats_;
    std::vector<Effect> effects_;
};

}  // namespace tavri
