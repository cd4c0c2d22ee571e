#include "world/weather_veil.hpp"

#include <algorithm>
#include <cmath>

#include "world/weather_clouds.hpp"
#include "world/weather_darkness.hpp"

namespace tavri {

engine::Color WeatherVeil::stack(engine::Color below, engine::Color above) {
    const float a = above.a + below.a * (1 - above.a);
    if (a <= 0) return {0, 0, 0, 0};
    const float kb = below.a * (1 - above.a) / a, ka = above.a / a;
    return {above.r * ka + below.r * kb, above.g * ka + below.g * kb, above.b * ka + below.b * kb, a};
}

namespace {
engine::Color darkness(double opacity) {
    engine::Color c = WeatherDarkness::COLOR;
    c.a = float(std::min(1.0, opacity));
    return c;
}
}  // namespace

void WeatherVeil::make_light(const Layers& l, float H, int n, float half) {
    const LightKey key{l.tint, l.night, l.radius, l.soft, H, n};
    for (const auto& [k, pic] : lights_)
        if (k == key) {
            light_ = pic;
            return;
        }
    if (!lights_.empty() && !lights_.front().first.same_veil(key)) lights_.clear();
    if (lights_.size() >= MAX_KEPT_LIGHTS) lights_.erase(lights_.begin());
    engine::Image img(n, n);
    // Past the soft edge the darkness is even: no root is taken there.
    const double edge = (l.radius + std::max(0.0, l.soft)) * H * 1.0001;
    const engine::Pixel far = engine::Pixel::from(stack(l.tint, darkness(WeatherDarkness::opacity_at(1e9, l.night, l.radius, l.soft))));
    // The picture is the same mirrored either way and across its diagonal: an eighth is
    // worked out.
    const int m = (n + 1) / 2;
    auto put = [&](int i, int j, engine::Pixel p) {
        img.set(i, j, p), img.set(n - 1 - i, j, p), img.set(i, n - 1 - j, p), img.set(n - 1 - i, n - 1 - j, p);
    };
    for (int j = 0; j < m; ++j) {
        const double dy = ((j + 0.5) / n * 2 - 1) * half;
        for (int i = j; i < m; ++i) {
            const double dx = ((i + 0.5) / n * 2 - 1) * half, d2 = dx * dx + dy * dy;
            const engine::Pixel p =
                d2 >= edge * edge
                    ? far
                    : engine::Pixel::from(stack(l.tint, darkness(WeatherDarkness::opacity_at(std::sqrt(d2) / H, l.night,
                                                                                            l.radius, l.soft))));
            put(i, j, p);
            put(j, i, p);
        }
    }
    light_ = engine::Texture::from_image(std::move(img), engine::Filter::linear);
    lights_.emplace_back(key, light_);
}

void WeatherVeil::draw(engine::Canvas& canvas, const Layers& l, engine::Vec2 screen) {
    const float W = screen.x, H = screen.y > 0 ? screen.y : 1;
    if (l.night > 0) {
        // The square reaches a little past the soft edge, so that its outer texels are the
        // even darkness and meet the fill around it without a seam.
        const float half = float((l.radius + std::max(0.0, l.soft)) * H) + 2 * LIGHT_TEXEL;
        const int n = std::max(8, int(std::ceil(2 * half / LIGHT_TEXEL)));
        make_light(l, H, n, half);
        const float x0 = std::floor(l.light.x - half), y0 = std::floor(l.light.y - half);
        const float side = std::ceil(2 * half);
        square_ = {x0, y0, side, side};
        const engine::Color far =
            stack(l.tint, darkness(WeatherDarkness::opacity_at(1e9, l.night, l.radius, l.soft)));
        const float top = std::clamp(y0, 0.f, H), bottom = std::clamp(y0 + side, 0.f, H);
        const float left = std::clamp(x0, 0.f, W), right = std::clamp(x0 + side, 0.f, W);
        canvas.fill_rect({0, 0, W, top}, far);
        canvas.fill_rect({0, bottom, W, H - bottom}, far);
        canvas.fill_rect({0, top, left, bottom - top}, far);
        canvas.fill_rect({right, top, W - right, bottom - top}, far);
        canvas.draw_rect(light_, square_);
    } else {
        light_.reset();
        lights_.clear();
        square_ = {};
        if (l.tint.a > 0) canvas.fill_rect({0, 0, W, H}, l.tint);
    }
    if (!l.clouds || !l.clouds->ready() || l.cloud_strength <= 0) {
        cloud_tex_.reset();
        cloud_src_ = nullptr;
        return;
    }
    if (!cloud_tex_ || cloud_src_ != l.clouds || cloud_generation_ != l.clouds->generation()) {
        cloud_tex_ = engine::Texture::from_image(l.clouds->picture(), engine::Filter::linear);
        cloud_src_ = l.clouds;
        cloud_generation_ = l.clouds->generation();
    }
    engine::DrawOptions o;
    if (l.clouds->scales_with_strength()) o.modulate.a = float(l.cloud_strength);
    canvas.draw_sub(cloud_tex_, l.clouds->view(l.t), {0, 0, W, H}, o);
}

}  // namespace tavri
