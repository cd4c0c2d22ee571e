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
    int w, h;
    if (clouds) {
        w = std::max(1, int(size.x)), h = std::max(1, int(size.y));
    } else {
        w = std::max(16, int(screen.x / 4)), h = std::max(16, int(screen.y / 4));
    }
    const engine::Image* pic = clouds ? &l.clouds->picture() : nullptr;
    const float cloud_scale = clouds && l.clouds->scales_with_strength() ? float(l.cloud_strength) : 1.f;
    // Without the night nothing moves between two cloud pictures: the steady rain keeps
    // its veil, and its texture, until the picture or a weight changes.
    const Key key{l.tint, cloud_scale, l.clouds, clouds ? l.clouds->generation() : 0, w, h};
    if (!night && !plain_ && key == key_ && !image_.empty()) return image_;
    key_ = night ? Key{} : key;
    plain_ = false;
    texture_.reset();
    if (image_.width() != w || image_.height() != h) image_ = engine::Image(w, h);
    const float H = screen.y > 0 ? screen.y : 1;
    const engine::Color dark = WeatherDarkness::COLOR;
    // Past the soft edge of the light the darkness is even: no root is taken there.
    const double edge = (l.radius + std::max(0.0, l.soft)) * H * 1.0001;
    const float far_n = float(std::min(1.0, WeatherDarkness::opacity_at(1e9, l.night, l.radius, l.soft)));
    // Stacked with premultiplied colour: one division per pixel at the end.
    const float tr = l.tint.r * l.tint.a, tg = l.tint.g * l.tint.a, tb = l.tint.b * l.tint.a, ta = l.tint.a;
    // Runs of equal inputs (clear sky, the even dark) give the same pixel as the one before.
    float last_n = -1;
    engine::Pixel last_src{}, last_out{};
    bool have_last = false;
    for (int y = 0; y < h; ++y) {
        engine::Pixel* row = image_.row(y);
        const float dy = ((y + 0.5f) / h) * screen.y - l.light.y;
        const engine::Pixel* src = pic ? pic->row(std::min(pic->height() - 1, y * pic->height() / h)) : nullptr;
        for (int x = 0; x < w; ++x) {
            float n = 0;
            if (night) {
                const float dx = ((x + 0.5f) / w) * screen.x - l.light.x;
                const double d2 = double(dx * dx + dy * dy);
                if (d2 >= edge * edge)
                    n = far_n;
                else {
                    const double d = std::sqrt(dx * dx + dy * dy) / H;
                    n = float(std::min(1.0, WeatherDarkness::opacity_at(d, l.night, l.radius, l.soft)));
                }
            }
            const engine::Pixel p = src ? src[std::min(pic->width() - 1, x * pic->width() / w)] : engine::Pixel{};
            if (have_last && n == last_n && p == last_src) {
                row[x] = last_out;
                continue;
            }
            float r = tr, g = tg, b = tb, a = ta;
            if (night) {
                r = dark.r * n + r * (1 - n), g = dark.g * n + g * (1 - n), b = dark.b * n + b * (1 - n);
                a = n + a * (1 - n);
            }
            if (p.a) {
                const float k = p.a / 255.f * cloud_scale, q = k / 255.f;
                r = p.r * q + r * (1 - k), g = p.g * q + g * (1 - k), b = p.b * q + b * (1 - k);
                a = k + a * (1 - k);
            }
            engine::Pixel out{};
            if (a > 0) {
                const float inv = 1 / a;
                out = engine::Pixel::from({r * inv, g * inv, b * inv, a});
            }
            row[x] = out;
            last_n = n, last_src = p, last_out = out, have_last = true;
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
