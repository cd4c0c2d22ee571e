#pragma once
// The night: a dark blue veil over the screen with a soft circle of light around the
// player that flickers a little, like a torch.
#include "engine/gfx/color.hpp"

namespace tavri {

class WeatherDarkness {
public:
    static constexpr engine::Color COLOR{0.03f, 0.05f, 0.16f, 1.f};
    // Distances and radii are shares of the screen height.
    static double opacity_at(double d, double strength, double radius, double soft);
    static double flicker(double t);
    // The flicker rounded to one of a few steps over its swing: the light's picture is kept
    // for each step instead of being made again every frame. A step moves the soft edge by
    // a little over a thousandth of the screen height, less than one level of opacity.
    static constexpr double FLICKER_SWING = 0.08;
    static constexpr int FLICKER_STEPS = 6;  // each way
    static double stepped_flicker(double t);
};

}  // namespace tavri
