#include "world/weather_darkness.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavri {

namespace {
constexpr int SEGMENTS = 48;
constexpr int EDGE_RINGS = 10;
constexpr double TAU = 6.283185307179586;
}  // namespace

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

void WeatherDarkness::draw(engine::Canvas& canvas, engine::Vec2 screen, engine::Vec2 center, double strength,
                           double radius, double soft) {
    if (strength <= 0 || screen.y <= 0) return;
    const double H = screen.y;
    radius = std::max(0.0, radius);
    soft = std::max(0.0, soft);
    // Ring radii in pixels: the centre, the light's edge, the soft edge in steps, and one
    // ring beyond the farthest corner of the screen.
    std::vector<double> rings{0, radius * H};
    for (int k = 1; k <= EDGE_RINGS; ++k) rings.push_back((radius + soft * k / EDGE_RINGS) * H);
    double far = 0;
    for (engine::Vec2 c : {engine::Vec2{0, 0}, engine::Vec2{screen.x, 0}, engine::Vec2{0, screen.y}, screen})
        far = std::max(far, double(std::hypot(c.x - center.x, c.y - center.y)));
    rings.push_back(std::max(far * 1.01 + 2, rings.back() + 1));  // the polygon stays outside the corners

    auto color_at = [&](double px) {
        engine::Color c = COLOR;
        c.a = float(std::clamp(opacity_at(px / H, strength, radius, soft), 0.0, 1.0));
        return c;
    };
    std::vector<engine::Vec2> dir(SEGMENTS);
    for (int i = 0; i < SEGMENTS; ++i) dir[i] = {float(std::cos(TAU * i / SEGMENTS)), float(std::sin(TAU * i / SEGMENTS))};

    std::vector<engine::Vertex> v;
    v.reserve(size_t(SEGMENTS) * rings.size() * 6);
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        const float r0 = float(rings[k]), r1 = float(rings[k + 1]);
        if (r1 <= r0) continue;
        const engine::Color c0 = color_at(r0), c1 = color_at(k + 2 == rings.size() ? r0 : r1);
        for (int i = 0; i < SEGMENTS; ++i) {
            const engine::Vec2 a = dir[i], b = dir[(i + 1) % SEGMENTS];
            const engine::Vec2 a0 = center + a * r0, b0 = center + b * r0, a1 = center + a * r1, b1 = center + b * r1;
            if (r0 <= 0) {
                v.push_back({center, c0}), v.push_back({a1, c1}), v.push_back({b1, c1});
                continue;
            }
            v.push_back({a0, c0}), v.push_back({a1, c1}), v.push_back({b1, c1});
            v.push_back({a0, c0}), v.push_back({b1, c1}), v.push_back({b0, c0});
        }
    }
    canvas.triangles(v);
}

}  // namespace tavri
