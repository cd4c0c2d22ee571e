#include "world/weather_clouds.hpp"

#include <algorithm>
#include <cmath>

#include "world/weather_settings.hpp"

namespace tavri {

namespace {

double smoothstep(double a, double b, double x) {
    if (b == a) return x < a ? 0 : 1;
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

// The lattice cell of a coordinate; far-off coordinates (absurd settings) fold to 0
// instead of overflowing the conversion.
int64_t lattice(double v) { return v > -1e15 && v < 1e15 ? int64_t(v) : 0; }

// Smooth maximum of two heights, blending their slopes with the same weight.
WeatherClouds::Height smax(const WeatherClouds::Height& a, const WeatherClouds::Height& b, double k) {
    if (b.h <= 0) return a;
    if (a.h <= 0) return b;
    const double w = std::clamp(0.5 + 0.5 * (a.h - b.h) / k, 0.0, 1.0);
    return {mix(b.h, a.h, w) + k * w * (1 - w), mix(b.gx, a.gx, w), mix(b.gy, a.gy, w)};
}

struct PuffLayer {
    double freq, rmin, rmax;
    uint32_t seed;
};
constexpr PuffLayer LAYERS[3] = {{1.6, 0.55, 0.85, 1}, {3.4, 0.45, 0.80, 7}, {6.5, 0.40, 0.75, 13}};
constexpr double LAYER_JOIN[3] = {0, 0.07, 0.045};

// The lattice values last looked up by one call site: neighbouring pixels mostly fall in
// the same cell, so the hashing is done once per cell instead of once per pixel.
struct NoiseMemo {
    int64_t ix = INT64_MIN, iy = 0;
    double a = 0, b = 0, c = 0, d = 0;
};
struct PuffMemo {
    int64_t cx = INT64_MIN, cy = 0;
    double ox[9], oy[9], rk[9];
};
struct FieldMemo {
    NoiseMemo noise[9];
    PuffMemo puffs[3];
};

// std::floor is a library call on the plain x86-64 target, and the noise takes nine pairs
// a pixel; inside the lattice's range the conversion to a whole number is exact.
double floor_of(double v) {
    if (!(v > -1e15 && v < 1e15)) return std::floor(v);
    const double t = double(int64_t(v));
    return t > v ? t - 1 : t;
}

double noise_at(double x, double y, NoiseMemo& m) {
    const double fx = floor_of(x), fy = floor_of(y);
    const int64_t ix = lattice(fx), iy = lattice(fy);
    const double tx = x - fx, ty = y - fy;
    const double ux = tx * tx * (3 - 2 * tx), uy = ty * ty * (3 - 2 * ty);
    if (ix != m.ix || iy != m.iy) {
        m.ix = ix, m.iy = iy;
        m.a = WeatherClouds::hash(ix, iy, 0), m.b = WeatherClouds::hash(ix + 1, iy, 0);
        m.c = WeatherClouds::hash(ix, iy + 1, 0), m.d = WeatherClouds::hash(ix + 1, iy + 1, 0);
    }
    return mix(mix(m.a, m.b, ux), mix(m.c, m.d, ux), uy);
}

double fbm_at(double x, double y, NoiseMemo* m) {
    return 0.5 * noise_at(x, y, m[0]) + 0.25 * noise_at(2.07 * x + 1.7, 2.07 * y + 9.2, m[1]) +
           0.125 * noise_at(4.28 * x + 5.2, 4.28 * y + 3.1, m[2]);
}

WeatherClouds::Height puffs(const PuffLayer& L, double px, double py, double m, PuffMemo& memo) {
    const double qx = px * L.freq, qy = py * L.freq;
    const int64_t cx = lattice(std::floor(qx)), cy = lattice(std::floor(qy));
    const double grow = (0.55 + 0.45 * m) * smoothstep(0.35, 0.6, m);
    WeatherClouds::Height out;
    if (grow <= 0) return out;
    if (cx != memo.cx || cy != memo.cy) {
        memo.cx = cx, memo.cy = cy;
        for (int k = 0; k < 9; ++k) {
            const int64_t x = cx + k % 3 - 1, y = cy + k / 3 - 1;
            memo.ox[k] = 0.2 + 0.6 * WeatherClouds::hash(x, y, L.seed);
            memo.oy[k] = 0.2 + 0.6 * WeatherClouds::hash(x, y, L.seed + 1);
            memo.rk[k] = WeatherClouds::hash(x, y, L.seed + 2);
        }
    }
    for (int k = 0; k < 9; ++k) {
        const int64_t x = cx + k % 3 - 1, y = cy + k / 3 - 1;
        const double r = mix(L.rmin, L.rmax, memo.rk[k]) * grow;
        const double dx = qx - (double(x) + memo.ox[k]), dy = qy - (double(y) + memo.oy[k]);
        const double rest = r * r - (dx * dx + dy * dy);
        if (rest <= 0) continue;
        // A half-sphere of radius r in cell units, scaled back to field units.
        const double root = std::sqrt(rest);
        const double slope = 1.0 / std::max(root, 1e-3);
        const WeatherClouds::Height puff{root / L.freq, -dx * slope, -dy * slope};
        out = smax(out, puff, 0.30 / L.freq);
    }
    return out;
}

WeatherClouds::Height height_at(const WeatherClouds::Params& p, double x, double y, FieldMemo& memo) {
    const double wx = x + 0.10 * (fbm_at(2.5 * x + 1.3, 2.5 * y + 4.1, memo.noise) - 0.4375);
    const double wy = y + 0.10 * (fbm_at(2.5 * x + 7.9, 2.5 * y + 2.2, memo.noise + 3) - 0.4375);
    const double k = 0.72 - 0.5 * p.cover;
    const double m = smoothstep(k, k + 0.12, fbm_at(0.35 * wx + 4, 0.35 * wy + 8, memo.noise + 6));
    if (m < 0.3) return {};
    WeatherClouds::Height h = puffs(LAYERS[0], wx, wy, m, memo.puffs[0]);
    for (int i = 1; i < 3; ++i) h = smax(h, puffs(LAYERS[i], wx, wy, m, memo.puffs[i]), LAYER_JOIN[i]);
    return h;
}

// One pixel; `lit` and `shade` remember the lattice of the cloud and of its shadow.
engine::Color pixel_at(const WeatherClouds::Params& p, double u, double v, double t, double strength, double flash,
                       double aspect, FieldMemo& lit, FieldMemo& shade) {
    if (strength < 0.003) return {0, 0, 0, 0};
    const double f = p.scale * 2;
    const double x = u * aspect * f + 0.018 * t, y = v * f + 0.006 * t;
    if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0, 0, 0};
    if (p.opacity <= 0.001) {
        const double a = smoothstep(0, 0.10, height_at(p, x, y, lit).h) * p.shadow * strength;
        return {0, 0, 0, float(std::clamp(a, 0.0, 1.0))};
    }
    const WeatherClouds::Height h = height_at(p, x, y, lit);
    // Lit from the top left.
    const double ll = std::sqrt(0.25 + 0.36 + 0.62 * 0.62);
    const double lx = -0.5 / ll, ly = -0.6 / ll, lz = 0.62 / ll;
    const double nl = std::sqrt(h.gx * h.gx + h.gy * h.gy + 1);
    const double diffuse = std::clamp((-h.gx * lx - h.gy * ly + lz) / nl, 0.0, 1.0);
    const double ambient = 0.55 + 0.45 * std::clamp(6 * h.h, 0.0, 1.0);
    const double light = std::clamp(0.45 * ambient + 0.6 * std::pow(0.5 * diffuse + 0.5, 1.5), 0.0, 1.0);
    const double dark[3] = {mix(0.66, 0.50, p.grey), mix(0.70, 0.54, p.grey), mix(0.77, 0.62, p.grey)};
    const double glow[3] = {0.75, 0.82, 1.0};
    double col[3];
    for (int i = 0; i < 3; ++i) col[i] = mix(dark[i], 1.0, light) + glow[i] * flash * 0.5;
    const double c = std::clamp(smoothstep(0, 0.10, h.h) * p.opacity * strength, 0.0, 1.0);
    const double sh = smoothstep(0, 0.08, height_at(p, x - 0.25, y - 0.32, shade).h) * p.shadow * strength * (1 - c);
    const double a = std::clamp(c + sh, 0.0, 1.0);
    if (a <= 0) return {0, 0, 0, 0};
    const double share = c / (c + sh);
    return {float(std::min(1.0, col[0] * share)), float(std::min(1.0, col[1] * share)),
            float(std::min(1.0, col[2] * share)), float(a)};
}

}  // namespace

WeatherClouds::Params WeatherClouds::params_of(const WeatherSettings& s) {
    return {s.cloud_cover, s.cloud_scale, s.cloud_opacity, s.cloud_shadow, s.cloud_grey};
}

double WeatherClouds::hash(int64_t x, int64_t y, uint32_t seed) {
    // Integer mixing: neighbouring lattice points give unrelated values.
    uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (uint64_t(y) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(seed) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 32;
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

double WeatherClouds::noise(double x, double y) {
    NoiseMemo m;
    return noise_at(x, y, m);
}

double WeatherClouds::fbm(double x, double y) {
    NoiseMemo m[3];
    return fbm_at(x, y, m);
}

WeatherClouds::Height WeatherClouds::height(const Params& p, double x, double y) {
    FieldMemo m;
    return height_at(p, x, y, m);
}

engine::Color WeatherClouds::pixel(const Params& p, double u, double v, double t, double strength, double flash,
                                   double aspect) {
    FieldMemo lit, shade;
    return pixel_at(p, u, v, t, strength, flash, aspect, lit, shade);
}

engine::Vec2 WeatherClouds::picture_size(engine::Vec2 screen, double resolution) {
    const double res = std::clamp(resolution, 0.25, 1.0);
    return {float(std::max(64, int(screen.x * res))), float(std::max(64, int(screen.y * res)))};
}

engine::Vec2 WeatherClouds::drift(const Params& p, engine::Vec2 view, engine::Vec2 screen) {
    // The field moves (0.018, 0.006) of its units a second; the picture's width spans
    // aspect x scale x 2 of them and its height scale x 2.
    const double aspect = screen.y > 0 ? screen.x / screen.y : 16.0 / 9.0, f = p.scale * 2;
    if (!(f > 1e-6) || !std::isfinite(f)) return {0, 0};
    return {float(0.018 * view.x / (aspect * f)), float(0.006 * view.y / f)};
}

void WeatherClouds::resize(const Params& p, engine::Vec2 screen, double resolution) {
    const engine::Vec2 s = picture_size(screen, resolution);
    const bool shadow_only = p.opacity <= 0.001;
    const engine::Vec2 d = shadow_only ? drift(p, s, screen) : engine::Vec2{0, 0};
    // Room for the view to slide while one picture is shown and the next is made; a field
    // drifting faster than that (absurd settings) waits at the edge for the next picture.
    const double age = 2.5 * SHADOW_REFRESH_SECONDS;
    const int mx = shadow_only ? std::min(int(s.x) / 4, int(std::ceil(d.x * age)) + 2) : 0;
    const int my = shadow_only ? std::min(int(s.y) / 4, int(std::ceil(d.y * age)) + 2) : 0;
    drift_ = d;
    if (int(s.x) == view_w_ && int(s.y) == view_h_ && int(s.x) + mx == back_.width() && int(s.y) + my == back_.height())
        return;
    view_w_ = int(s.x), view_h_ = int(s.y);
    back_ = engine::Image(view_w_ + mx, view_h_ + my);
    next_row_ = 0;
    front_ = {};
}

engine::Rect WeatherClouds::view(double t) const {
    const double age = std::max(0.0, t - front_t_);
    const float mx = float(front_.width() - view_w_), my = float(front_.height() - view_h_);
    const float ox = std::clamp(float(drift_.x * age), 0.f, std::max(0.f, mx));
    const float oy = std::clamp(float(drift_.y * age), 0.f, std::max(0.f, my));
    return {ox, oy, float(view_w_), float(view_h_)};
}

void WeatherClouds::band(const Params& p, int rows, engine::Vec2 screen, double strength, double flash) {
    const int w = back_.width(), h = back_.height();
    const double aspect = screen.y > 0 ? screen.x / screen.y : 16.0 / 9.0;
    strength_in_picture_ = p.opacity > 0.001;
    const double s = strength_in_picture_ ? strength : 1.0;
    const int end = std::min(h, next_row_ + rows);
    for (int y = next_row_; y < end; ++y) {
        engine::Pixel* row = back_.row(y);
        // Shares of the view: the drift margin lies past 1.
        const double v = (y + 0.5) / view_h_;
        FieldMemo lit, shade;
        for (int x = 0; x < w; ++x)
            row[x] = engine::Pixel::from(pixel_at(p, (x + 0.5) / view_w_, v, band_t_, s, flash, aspect, lit, shade));
    }
    next_row_ = end;
    if (next_row_ >= h) {
        front_ = back_;
        front_t_ = band_t_;
        ++generation_;
        next_row_ = 0;
    }
}

void WeatherClouds::update(const Params& p, double t, engine::Vec2 screen, double resolution, double strength,
                           double flash) {
    resize(p, screen, resolution);
    const double dt = std::clamp(t - last_t_, 0.0, 1.0);
    last_t_ = t;
    // Every row of one refresh shows the same moment.
    if (next_row_ == 0) band_t_ = t;
    const int h = back_.height();
    int rows = (h + REFRESH_FRAMES - 1) / REFRESH_FRAMES;
    if (ready() && !strength_in_picture_ && p.opacity <= 0.001) {
        // The share of rows this frame's time is owed, carried over in fractions: whole
        // rows rounded up every frame would do the refresh sooner than needed, at a cost.
        rows_owed_ = std::min(rows_owed_ + h * dt / SHADOW_REFRESH_SECONDS, double(h));
        rows = int(rows_owed_);
        rows_owed_ -= rows;
        if (rows == 0) return;
    }
    band(p, rows, screen, strength, flash);
}

void WeatherClouds::render_all(const Params& p, double t, engine::Vec2 screen, double resolution, double strength,
                               double flash) {
    resize(p, screen, resolution);
    next_row_ = 0;
    band_t_ = last_t_ = t;
    band(p, back_.height(), screen, strength, flash);
}

}  // namespace tavri
