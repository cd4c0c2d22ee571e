#pragma once
// What the local player sees of a harvest besides the node itself: sparks thrown by each
// strike, ripples on a fishing spot, and the gains rising from the player's head. All of
// it is short-lived and frees itself; nothing is shared with other players.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "activities/gathering_rules.hpp"
#include "core/item_sparkle.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/vec2.hpp"
#include "engine/gfx/canvas.hpp"

namespace engine {
class FontLibrary;
}

namespace tavri {

class GatheringFx {
public:
    static constexpr double SPARK_LIFE = 0.55, BURST_LIFE = 1.2, RIPPLE_LIFE = 0.9;
    static constexpr double FLOAT_LIFE = 1.3;

    // What a strike on a node of a kind does.
    struct Strike {
        const char* sound;
        Rgb color;
        int count;
        double shake;  // 0: a fishing spot ripples instead
    };
    struct Spark {
        engine::Vec2 pos, vel;
        float size = 2;
        Rgb color;
        double age = 0;
    };
    struct Ripple {
        engine::Vec2 center;
        double age = 0;
    };
    struct Float {
        std::string text;
        Rgb color;
        double delay = 0, age = 0;
        int64_t item = 0;
        engine::Cell tile;
        // The icon's enchant glow, as items on the floor wear it.
        ItemSparkle sparkle{ItemSparkle::Host::world};
    };

    static const Strike& strike_of(std::string_view kind);
    // Sprite offset of a shaking node, h the shake time left.
    static engine::Vec2 shake_offset(std::string_view kind, double h);
    // Sprite offset of a fishing spot t seconds into a cycle of that length.
    static engine::Vec2 bob_offset(double t, double duration);

    std::vector<Spark> sparks;
    std::vector<Ripple> ripples;
    std::vector<Float> floats;

    void burst(engine::Vec2 at, Rgb color, int count, engine::Rng& rng);
    void ripple(engine::Vec2 center) { ripples.push_back({center, 0}); }
    void add_float(std::string text, Rgb color, double delay, int64_t item, engine::Cell tile);
    void advance(double dt);
    void clear();

    void draw_effects(engine::Canvas& canvas) const;
    void draw_floats(engine::Canvas& canvas, engine::FontLibrary& fonts) const;
};

}  // namespace tavri
