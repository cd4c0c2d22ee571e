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

void WeatherVeil::make_light(const Layers& l, float H, int q, double strength) {
    const LightKey key{strength, l.radius, l.soft, H, q};
    for (const auto& [k, pic] : lights_)
        if (k == key) {
            light_ = pic;
            return;
        }
    if (!lights_.empty() && !lights_.front().first.same_veil(key)) lights_.clear();
    if (lights_.size() >= MAX_KEPT_LIGHTS) lights_.erase(lights_.begin());
    engine::Image img(q, q);
    // Past the soft edge the darkness is even: no root is taken there.
    const double edge = (l.radius + std::max(0.0, l.soft)) * H * 1.0001;
    const engine::Pixel far = engine::Pixel::from(darkness(WeatherDarkness::opacity_at(1e9, strength, l.radius, l.soft)));
    // The upper left quarter, one texel a pixel, the centre at its lower right corner; it
    // is the same across its diagonal, so an eighth is worked out.
    for (int j = 0; j < q; ++j) {
        const double dy = q - j - 0.5;
        for (int i = j; i < q; ++i) {
            const double dx = q - i - 0.5, d2 = dx * dx + dy * dy;
            const engine::Pixel p =
                d2 >= edge * edge
                    ? far
                    : engine::Pixel::from(
                          darkness(WeatherDarkness::opacity_at(std::sqrt(d2) / H, strength, l.radius, l.soft)));
            img.set(i, j, p);
            img.set(j, i, p);
        }
    }
    light_ = engine::Texture::from_image(std::move(img));
    lights_.emplace_back(key, light_);
}

void WeatherVeil::draw(engine::Canvas& canvas, const Layers& l, engine::Vec2 screen) {
    const float W = screen.x, H = screen.y > 0 ? screen.y : 1;
    // At night the tint goes under the darkness, laid with it as one layer.
    if (l.tint.a > 0 && l.night <= 0) canvas.fill_rect({0, 0, W, H}, l.tint);
    if (l.night > 0) {
        // The square reaches a little past the soft edge, so that its outer texels are the
        // even darkness and meet the fill around it without a seam. It is laid as four
        // mirrored quarters round the pixel corner nearest the light's centre.
        const int q = std::max(4, int(std::ceil((l.radius + std::max(0.0, l.soft)) * H + LIGHT_MARGIN)));
        // The picture is of the darkness at full strength, laid as faint as the night is:
        // a fade keeps it. Only a darkness past full is worked into the picture itself.
        const double strength = std::max(1.0, l.night);
        make_light(l, H, q, strength);
        const float cx = std::floor(l.light.x + 0.5f), cy = std::floor(l.light.y + 0.5f), side = 2.f * float(q);
        const float x0 = cx - float(q), y0 = cy - float(q);
        square_ = {x0, y0, side, side};
        const engine::Color far = darkness(WeatherDarkness::opacity_at(1e9, l.night, l.radius, l.soft));
        const float top = std::clamp(y0, 0.f, H), bottom = std::clamp(y0 + side, 0.f, H);
        const float left = std::clamp(x0, 0.f, W), right = std::clamp(x0 + side, 0.f, W);
        canvas.fill_rect({0, 0, W, top}, far, l.tint);
        canvas.fill_rect({0, bottom, W, H - bottom}, far, l.tint);
        canvas.fill_rect({0, top, left, bottom - top}, far, l.tint);
        canvas.fill_rect({right, top, W - right, bottom - top}, far, l.tint);
        for (int k = 0; k < 4; ++k) {
            engine::DrawOptions o;
            o.flip_h = k & 1, o.flip_v = k & 2;
            o.modulate.a = float(std::min(1.0, l.night));
            o.under = l.tint;
            canvas.draw_rect(light_, {o.flip_h ? cx : x0, o.flip_v ? cy : y0, float(q), float(q)}, o);
        }
    } else {
        light_.reset();
        lights_.clear();
        square_ = {};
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
