#pragma once
// Snowflakes and rain drops over the screen. They are made once and moved in place; only
// the share given by each phase's weight moves and is drawn, so a cross-fade thins one
// weather out while the next fills in. Flakes are small discs drawn from pictures made
// once per size, a quarter pixel apart.
#include <cstddef>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/gfx/canvas.hpp"

namespace tavri {

class WeatherParticles {
public:
    struct Flake {
        engine::Vec2 pos;
        float speed = 0, radius = 0, phase = 0;
    };
    struct Drop {
        engine::Vec2 pos;
        float speed = 0, length = 0;
    };

    void make(engine::Vec2 screen, int snow_count, int rain_count, engine::Rng& rng);
    // t: seconds since the layer started; the weights decide how many of each move.
    void update(double dt, double t, engine::Vec2 screen, double snow_w, double rain_w, engine::Rng& rng);
    void draw(engine::Canvas& canvas, double snow_w, double rain_w) const;

    static double wind(double t);
    static double gust(double t) { return -140 + 1.5 * wind(t); }
    size_t moving_flakes(double snow_w) const;
    size_t moving_drops(double rain_w) const;
    // Line colour of the drops and fill of the flakes at these weights.
    static engine::Color drop_color(double rain_w);
    static engine::Color flake_color(double snow_w);

    const std::vector<Flake>& flakes() const { return flakes_; }
    // The disc picture of a flake of this radius, and where its centre lies in it.
    const engine::TextureRef& flake_sprite(float radius) const;
    static float sprite_centre(const engine::TextureRef& sprite) { return sprite ? sprite->width() / 2.f : 0; }
    static engine::Image disc(float radius);
    const std::vector<Drop>& drops() const { return drops_; }

private:
    // The clip in the canvas' current units; everything without a clip.
    static engine::Rect visible_area(const engine::Canvas& canvas);
    std::vector<Flake> flakes_;
    std::vector<Drop> drops_;
    std::vector<engine::TextureRef> sprites_;  // by radius in quarter pixels
    double gust_ = -140;
};

}  // namespace tavri
