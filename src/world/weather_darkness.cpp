/*
 * Computes the veil's opacity from the distance to the light through a smoothstep edge, and a
 * flicker factor around 1 from two sines.
 */
#include "world/weather_darkness.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

double WeatherDarkness::opacity_at(double d, double strength, double radius, double soft) {
    double e;
    if (soft <= 0)
        e = d < radius ? 0 : 1;
    else {
        const double x = std::clamp((d - radius) / soft, 0.0, 1.0);
        e = x * x * (3 - 2 * x);
    }
    return strength * (0.18 + 0.82 * e);
}

double WeatherDarkness::flicker(double t) { return 1 + 0.05 * std::sin(2.3 * t) + 0.03 * std::sin(5.1 * t + 1.3); }

double WeatherDarkness::stepped_flicker(double t) {
    constexpr double step = FLICKER_SWING / FLICKER_STEPS;
    // A flicker of 1.05 lies 3.75 steps above 1 and becomes 4 steps, about 1.053.
    return 1 + step * std::round((flicker(t) - 1) / step);
}

}  // namespace tavri
