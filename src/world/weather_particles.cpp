/*
 * Moves a pool of snowflakes and one of rain drops over the screen and draws them. make fills both
 * pools and the flake pictures, so it has to run before anything shows. update and draw each take
 * the first particles of a pool, as many as the weight gives, so both need the same weights in a
 * frame, or particles are drawn that did not move. update also leaves the gust behind for draw,
 * which slants the streaks with it.
 */
#include "world/weather_particles.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

namespace {
constexpr double TAU = 6.283185307179586;

// Rounds down and caps the weight at 1: 100 particles at weight 0.255 give 25.
size_t share(size_t count, double w) {
    if (w <= 0) return 0;
    const auto n = size_t(std::floor(double(count) * std::min(w, 1.0)));
    return std::min(n, count);
}
}  // namespace

void WeatherParticles::make(engine::Vec2 screen, int snow_count, int rain_count, engine::Rng& rng) {
    flakes_.assign(size_t(std::max(0, snow_count)), {});
    for (auto& f : flakes_) {
        f.pos = {float(rng.randf() * screen.x), float(rng.randf() * screen.y)};
        f.speed = float(rng.randf_range(40, 110));
        f.radius = float(rng.randf_range(1.3, 3.6));
        f.phase = float(rng.randf() * TAU);
    }
    sprites_.clear();
    for (const auto& f : flakes_) {
        // Radii of 1.3 to 3.6 give indexes 5 to 14, so a few pictures serve all flakes.
        // flake_sprite has to round the same way to find them.
        const size_t k = size_t(std::max(0L, std::lround(f.radius * 4)));
        if (k >= sprites_.size()) sprites_.resize(k + 1);
        if (!sprites_[k]) sprites_[k] = engine::Texture::from_image(disc(float(k) / 4));
    }
    drops_.assign(size_t(std::max(0, rain_count)), {});
    for (auto& d : drops_) {
        d.pos = {float(rng.randf() * screen.x), float(rng.randf() * screen.y)};
        d.speed = float(rng.randf_range(650, 950));
        d.length = float(rng.randf_range(12, 26));
    }
}

engine::Image WeatherParticles::disc(float radius) {
    // The size is even with a spare pixel on each side, so the centre lies at half the width,
    // where sprite_centre expects it. Radius 1.25 gives 6 pixels and centre 3.
    const int size = 2 * int(std::ceil(radius)) + 2;
    const float c = size / 2.f;
    engine::Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            if (dx * dx + dy * dy <= radius * radius) img.set(x, y, {255, 255, 255, 255});
        }
    return img;
}

const engine::TextureRef& WeatherParticles::flake_sprite(float radius) const {
    // Static, since a reference to it is returned when no picture fits the radius.
    static const engine::TextureRef none;
    const long k = std::lround(radius * 4);
    return k >= 0 && size_t(k) < sprites_.size() ? sprites_[size_t(k)] : none;
}

engine::Rect WeatherParticles::visible_area(const engine::Canvas& canvas) {
    const engine::Transform2D& tr = canvas.transform();
    const auto clip = canvas.clip();
    // The huge rectangle stands for no limit, so nothing near the screen is passed over.
    if (!clip || tr.scale <= 0) return {-1e9f, -1e9f, 2e9f, 2e9f};
    const engine::Vec2 a = tr.inverse(clip->pos()), b = tr.inverse(clip->end());
    return {a, b - a};
}

double WeatherParticles::wind(double t) { return 35 * std::sin(0.25 * t) + 20 * std::sin(0.11 * t); }

size_t WeatherParticles::moving_flakes(double snow_w) const { return snow_w > 0.01 ? share(flakes_.size(), snow_w) : 0; }
size_t WeatherParticles::moving_drops(double rain_w) const { return rain_w > 0.01 ? share(drops_.size(), rain_w) : 0; }

// Alpha falls along with the count: at weight 0.5 half the drops show, at alpha 0.275.
engine::Color WeatherParticles::drop_color(double rain_w) { return {0.72f, 0.82f, 1.0f, float(0.55 * rain_w)}; }
engine::Color WeatherParticles::flake_color(double snow_w) { return {1, 1, 1, float(0.9 * snow_w)}; }

void WeatherParticles::update(double dt, double t, engine::Vec2 screen, double snow_w, double rain_w, engine::Rng& rng) {
    const double w = wind(t);
    const float W = screen.x, H = screen.y;
    const size_t nf = moving_flakes(snow_w);
    // Flakes past nf keep their place and go on from there when the weight rises again.
    for (size_t i = 0; i < nf; ++i) {
        Flake& f = flakes_[i];
        f.pos.y += float(f.speed * dt);
        f.pos.x += float((22 * std::sin(1.3 * t + f.phase) + w) * dt);
        // The wraps lie 8 pixels outside the screen, more than the largest radius, so no flake
        // jumps in sight.
        if (f.pos.y > H + 8) {
            f.pos.y = -8;
            f.pos.x = float(rng.randf() * W);
        }
        if (f.pos.x > W + 8)
            f.pos.x = -8;
        else if (f.pos.x < -8)
            f.pos.x = W + 8;
    }
    gust_ = gust(t);
    const size_t nd = moving_drops(rain_w);
    for (size_t i = 0; i < nd; ++i) {
        Drop& d = drops_[i];
        d.pos.y += float(d.speed * dt);
        d.pos.x += float(gust_ * dt);
        // The wind stays within 55 either way, so the gust lies between -222.5 and -57.5 and drops
        // only drift left. That is why only the left edge is checked below, and why new drops may
        // start up to 160 pixels beyond the right edge.
        if (d.pos.y > H + 30) {
            d.pos.y = -30;
            d.pos.x = float(rng.randf() * (W + 160));
        }
        if (d.pos.x < -30) d.pos.x = W + 30;
    }
}

void WeatherParticles::draw(engine::Canvas& canvas, double snow_w, double rain_w) const {
    // Drawn part by part, what lies wholly outside the clip is passed over.
    const engine::Rect seen = visible_area(canvas);
    auto shown = [&](engine::Vec2 a, engine::Vec2 b, float margin) {
        const engine::Rect box{std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
                               std::abs(a.x - b.x) + 2 * margin, std::abs(a.y - b.y) + 2 * margin};
        return box.intersects(seen);
    };
    if (const size_t nd = moving_drops(rain_w)) {
        const engine::Color c = drop_color(rain_w);
        for (size_t i = 0; i < nd; ++i) {
            const Drop& d = drops_[i];
            // Each streak trails back along its own direction of fall.
            const double len = std::hypot(gust_, double(d.speed));
            // With gust -140 and speed 650, len is about 665 and dir about (-0.21, 0.98), so the
            // tail lies above the drop and to its right.
            const engine::Vec2 dir{float(gust_ / len), float(d.speed / len)};
            const engine::Vec2 tail = d.pos - dir * d.length;
            if (shown(d.pos, tail, 1)) canvas.line(d.pos, tail, c, 1.5f);
        }
    }
    if (const size_t nf = moving_flakes(snow_w)) {
        const engine::Color c = flake_color(snow_w);
        engine::DrawOptions o;
        o.modulate = c;
        for (size_t i = 0; i < nf; ++i) {
            const Flake& f = flakes_[i];
            const engine::TextureRef& sprite = flake_sprite(f.radius);
            const float at = sprite_centre(sprite);
            if (shown(f.pos, f.pos, at + 1)) canvas.draw(sprite, {f.pos.x - at, f.pos.y - at}, o);
        }
    }
}

}  // namespace tavri
