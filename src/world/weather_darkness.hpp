#pragma once
// The night: a dark blue veil over the screen with a soft circle of light around the
// player. Drawn as rings of vertex colours rather than per pixel, so it costs the same at
// any screen size.
#include "engine/gfx/canvas.hpp"

namespace tavri {

class WeatherDarkness {
public:
    static constexpr engine::Color COLOR{0.03f, 0.05f, 0.16f, 1.f};
    // Distances and radii are shares of the screen height.
    static double opacity_at(double d, double strength, double radius, double soft);
    static double flicker(double t);
    static void draw(engine::Canvas& canvas, engine::Vec2 screen, engine::Vec2 center, double strength,
                     double radius, double soft);
};

}  // namespace tavri
