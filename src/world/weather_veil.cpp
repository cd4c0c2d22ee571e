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

const engine::Image& WeatherVeil::compose(const Layers& l, engine::Vec2 screen, engine::Vec2 size) {
    const bool night = l.night > 0;
    const bool clouds = l.clouds && l.clouds->ready() && l.cloud_strength > 0;
    empty_ = !night && !clouds && l.tint.a <= 0;
    if (empty_) return image_;
    // A plain tint is drawn unscaled (the cheapest full-screen blend) and made again only
    // when its colour changes; the night's soft light needs little detail; the clouds come
    // at their own resolution.
    if (!night && !clouds) {
        const int sw = std::max(1, int(screen.x)), sh = std::max(1, int(screen.y));
        const engine::Pixel px = engine::Pixel::from(l.tint);
        if (!plain_ || image_.width() != sw || image_.height() != sh || image_.get(0, 0) != px) {
            if (image_.width() != sw || image_.height() != sh) image_ = engine::Image(sw, sh);
            image_.fill(px);
            texture_.reset();
        }
        plain_ = true;
        return image_;
    }
    plain_ = false;
    texture_.reset();
    int w, h;
    if (clouds) {
        w = std::max(1, int(size.x)), h = std::max(1, int(size.y));
    } else {  // night alone
        w = std::max(16, int(screen.x / 4)), h = std::max(16, int(screen.y / 4));
    }
    if (image_.width() != w || image_.height() != h) image_ = engine::Image(w, h);
    const float H = screen.y > 0 ? screen.y : 1;
    const engine::Image* pic = clouds ? &l.clouds->picture() : nullptr;
    const float cloud_scale = clouds && l.clouds->scales_with_strength() ? float(l.cloud_strength) : 1.f;
    const engine::Color dark = WeatherDarkness::COLOR;
    // Stacked with premultiplied colour: one division per pixel at the end.
    const float tr = l.tint.r * l.tint.a, tg = l.tint.g * l.tint.a, tb = l.tint.b * l.tint.a, ta = l.tint.a;
    for (int y = 0; y < h; ++y) {
        engine::Pixel* row = image_.row(y);
        const float dy = ((y + 0.5f) / h) * screen.y - l.light.y;
        const engine::Pixel* src = pic ? pic->row(std::min(pic->height() - 1, y * pic->height() / h)) : nullptr;
        for (int x = 0; x < w; ++x) {
            float r = tr, g = tg, b = tb, a = ta;
            if (night) {
                const float dx = ((x + 0.5f) / w) * screen.x - l.light.x;
                const double d = std::sqrt(dx * dx + dy * dy) / H;
                const float n = float(std::min(1.0, WeatherDarkness::opacity_at(d, l.night, l.radius, l.soft)));
                r = dark.r * n + r * (1 - n), g = dark.g * n + g * (1 - n), b = dark.b * n + b * (1 - n);
                a = n + a * (1 - n);
            }
            if (src) {
                const engine::Pixel p = src[std::min(pic->width() - 1, x * pic->width() / w)];
                if (p.a) {
                    const float k = p.a / 255.f * cloud_scale, q = k / 255.f;
                    r = p.r * q + r * (1 - k), g = p.g * q + g * (1 - k), b = p.b * q + b * (1 - k);
                    a = k + a * (1 - k);
                }
            }
            if (a <= 0) {
                row[x] = {};
                continue;
            }
            const float inv = 1 / a;
            row[x] = engine::Pixel::from({r * inv, g * inv, b * inv, a});
        }
    }
    return image_;
}

void WeatherVeil::draw(engine::Canvas& canvas, engine::Vec2 screen) {
    if (empty_) return;
    engine::DrawOptions o;
    o.filter = engine::Filter::linear;
    if (!texture_) texture_ = engine::Texture::from_image(image_, engine::Filter::linear);
    if (texture_->width() == int(screen.x) && texture_->height() == int(screen.y))
        canvas.draw(texture_, {0, 0});
    else
        canvas.draw_rect(texture_, {0, 0, screen.x, screen.y}, o);
}

}  // namespace tavri
