#pragma once
// Everything of the weather that covers the whole screen (the tints, the night and the
// cloud shadows) stacked on the CPU into one small picture per frame and stretched over
// the screen in a single smooth draw: one full-screen blend instead of one per layer.
#include <cstdint>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/image.hpp"
#include "engine/gfx/texture.hpp"

namespace tavri {

class WeatherClouds;

class WeatherVeil {
public:
    struct Layers {
        engine::Color tint{0, 0, 0, 0};  // the tints, already stacked
        double night = 0;                // darkness strength; 0 for no night
        engine::Vec2 light;              // centre of the light, screen pixels
        double radius = 0, soft = 0;     // shares of the screen height
        const WeatherClouds* clouds = nullptr;
        double cloud_strength = 0;
    };
    // `above` laid over `below` (straight alpha).
    static engine::Color stack(engine::Color below, engine::Color above);

    // The picture for this frame over a screen of this size; empty when nothing shows.
    const engine::Image& compose(const Layers& layers, engine::Vec2 screen, engine::Vec2 picture_size);
    void draw(engine::Canvas& canvas, engine::Vec2 screen);

private:
    // What the last cloud veil was made of.
    struct Key {
        engine::Color tint{0, 0, 0, 0};
        float cloud_scale = 0;
        const WeatherClouds* clouds = nullptr;
        uint64_t generation = 0;
        int w = 0, h = 0;
        bool operator==(const Key& o) const {
            return tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a &&
                   cloud_scale == o.cloud_scale && clouds == o.clouds && generation == o.generation && w == o.w &&
                   h == o.h;
        }
    };
    engine::Image image_;
    Key key_;
    engine::TextureRef texture_;
    bool empty_ = true, plain_ = false;
};

}  // namespace tavri
