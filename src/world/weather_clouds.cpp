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
    // The nine neighbouring puffs' centres and full radii, and those that reach the cell.
    double x[9], y[9], r[9];
    int reach[9], reaches = 0;
};
struct FieldMemo {
    NoiseMemo noise[9];
    PuffMemo puffs[3];
};

// std::floor is a library call on the plain x86-64 target; inside the lattice's range the
// conversion to a whole number is exact.
double floor_of(double v) {
    if (!(v > -1e15 && v < 1e15)) return std::floor(v);
    const double t = double(int64_t(v));
    return t > v ? t - 1 : t;
}

// A coordinate's lattice cell, and how far across it the noise has blended: flat at
// both sides, so the noise has no crease along the lattice lines.
struct Axis {
    int64_t cell;
    double share;
};
inline Axis axis_of(double v) {
    double f;
    int64_t cell;
    if (std::fabs(v) < 1e15 - 1) {
        // floor_of and lattice in one conversion: both are exact this far in.
        const int64_t i = int64_t(v);
        const bool down = double(i) > v;
        f = double(i) - (down ? 1 : 0), cell = i - down;
    } else {
        f = floor_of(v), cell = lattice(f);
    }
    const double t = v - f;
    return {cell, t * t * (3 - 2 * t)};
}

inline void corners(int64_t ix, int64_t iy, NoiseMemo& m) {
    if (ix == m.ix && iy == m.iy) return;
    m.ix = ix, m.iy = iy;
    m.a = WeatherClouds::hash(ix, iy, 0), m.b = WeatherClouds::hash(ix + 1, iy, 0);
    m.c = WeatherClouds::hash(ix, iy + 1, 0), m.d = WeatherClouds::hash(ix + 1, iy + 1, 0);
}

double noise_at(double x, double y, NoiseMemo& m) {
    const Axis ax = axis_of(x), ay = axis_of(y);
    corners(ax.cell, ay.cell, m);
    return mix(mix(m.a, m.b, ax.share), mix(m.c, m.d, ax.share), ay.share);
}

// The noise sum's three octaves, each sampled at its own scaled and shifted point.
double octave_x(int k, double x) { return k == 0 ? x : k == 1 ? 2.07 * x + 1.7 : 4.28 * x + 5.2; }
double octave_y(int k, double y) { return k == 0 ? y : k == 1 ? 2.07 * y + 9.2 : 4.28 * y + 3.1; }
double octaves(double n0, double n1, double n2) { return 0.5 * n0 + 0.25 * n1 + 0.125 * n2; }

double fbm_at(double x, double y, NoiseMemo* m) {
    return octaves(noise_at(x, y, m[0]), noise_at(octave_x(1, x), octave_y(1, y), m[1]),
                   noise_at(octave_x(2, x), octave_y(2, y), m[2]));
}

// Two noise sums push the field about along x and y before its cover is sampled; where
// each samples at a point of the field.
double warp_x(int which, double x) { return 2.5 * x + (which == 0 ? 1.3 : 7.9); }
double warp_y(int which, double y) { return 2.5 * y + (which == 0 ? 4.1 : 2.2); }

// The field at a picture's point, and where the shadow falling on it comes from.
double field_x(double u, double aspect, double f, double t) { return u * aspect * f + 0.018 * t; }
double field_y(double v, double f, double t) { return v * f + 0.006 * t; }
constexpr double SHADE_DX = 0.25, SHADE_DY = 0.32;
double shifted(int field, double v, double by) { return field == 0 ? v : v - by; }

// Where the cover is sampled at a point of the warped field.
double cover_x(double x) { return 0.35 * x + 4; }
double cover_y(double y) { return 0.35 * y + 8; }
double cover_edge(const WeatherClouds::Params& p) { return 0.72 - 0.5 * p.cover; }

// Octaves above the first add at most 0.375 to the cover's sum: where even that keeps it a
// third of the way up its edge (m 0.26 of the 0.3 puffs need), the rest need not be
// sampled, nor past the second where its last octave cannot lift it there, and the puffs
// need not be looked at below that edge. Most of the sky is clear, and the margin dwarfs any
// rounding. Each holds for lower octaves too, so it may be asked of bounds on them.
bool clear_by_first(double n0, double edge) { return 0.5 * n0 + 0.375 < edge + 0.04; }
bool clear_by_second(double n0, double n1, double edge) { return 0.5 * n0 + 0.25 * n1 + 0.125 < edge + 0.04; }
bool clear_by_all(double n0, double n1, double n2, double edge) { return octaves(n0, n1, n2) < edge + 0.04; }

// The cover's octaves, give or take this much, are those where the field is not warped:
// the warp moves a point at most 0.04375 along each axis, 0.35 times that in the first
// octave's lattice and 2.07 and 4.28 times more in the others', and value noise changes
// at most 1.5 per lattice unit along each. A little over that covers any rounding.
constexpr double WARPED_BY[3] = {0.047, 0.097, 0.198};

// Lookups per field: the two warp sums' three octaves, then the cover's three where the
// field is not warped.
constexpr int LOOKUPS = 9, UNWARPED = 6;
double lookup_x(int j, double x) {
    const int i = j % LOOKUPS;
    const double at = shifted(j / LOOKUPS, x, SHADE_DX);
    return i < UNWARPED ? octave_x(i % 3, warp_x(i / 3, at)) : octave_x(i - UNWARPED, cover_x(at));
}
double lookup_y(int j, double y) {
    const int i = j % LOOKUPS;
    const double at = shifted(j / LOOKUPS, y, SHADE_DY);
    return i < UNWARPED ? octave_y(i % 3, warp_y(i / 3, at)) : octave_y(i - UNWARPED, cover_y(at));
}

WeatherClouds::Height puffs(const PuffLayer& L, double px, double py, double m, PuffMemo& memo) {
    const double qx = px * L.freq, qy = py * L.freq;
    const int64_t cx = lattice(floor_of(qx)), cy = lattice(floor_of(qy));
    const double grow = (0.55 + 0.45 * m) * smoothstep(0.35, 0.6, m);
    WeatherClouds::Height out;
    if (grow <= 0) return out;
    if (cx != memo.cx || cy != memo.cy) {
        memo.cx = cx, memo.cy = cy, memo.reaches = 0;
        for (int k = 0; k < 9; ++k) {
            const int64_t x = cx + k % 3 - 1, y = cy + k / 3 - 1;
            memo.x[k] = double(x) + (0.2 + 0.6 * WeatherClouds::hash(x, y, L.seed));
            memo.y[k] = double(y) + (0.2 + 0.6 * WeatherClouds::hash(x, y, L.seed + 1));
            memo.r[k] = mix(L.rmin, L.rmax, WeatherClouds::hash(x, y, L.seed + 2));
            // Nearest the centre a point of the cell comes, against the radius the puff
            // grows to, with room to spare for rounding.
            const double ex = std::max({0.0, double(cx) - memo.x[k], memo.x[k] - double(cx + 1)});
            const double ey = std::max({0.0, double(cy) - memo.y[k], memo.y[k] - double(cy + 1)});
            const double reach = memo.r[k] * 1.000001;
            if (ex * ex + ey * ey < reach * reach) memo.reach[memo.reaches++] = k;
        }
    }
    // Puffs that cannot reach the cell add nothing; the pass over those left is the pass
    // over all nine but where rounding far out (or no limit on the growth) could tell.
    static constexpr int ALL[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const bool bounded = grow <= 1 && std::fabs(qx) < 1e6 && std::fabs(qy) < 1e6;
    const int* ks = bounded ? memo.reach : ALL;
    const int count = bounded ? memo.reaches : 9;
    for (int i = 0; i < count; ++i) {
        const int k = ks[i];
        const double r = memo.r[k] * grow;
        const double dx = qx - memo.x[k], dy = qy - memo.y[k];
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

// The height at (x, y) of the field, given the two warp sums there.
WeatherClouds::Height height_from(const WeatherClouds::Params& p, double x, double y, double warp0, double warp1,
                                  FieldMemo& memo) {
    const double wx = x + 0.10 * (warp0 - 0.4375);
    const double wy = y + 0.10 * (warp1 - 0.4375);
    const double k = cover_edge(p);
    const double cx = cover_x(wx), cy = cover_y(wy);
    const double n0 = noise_at(cx, cy, memo.noise[6]);
    if (clear_by_first(n0, k)) return {};
    const double n1 = noise_at(octave_x(1, cx), octave_y(1, cy), memo.noise[7]);
    if (clear_by_second(n0, n1, k)) return {};
    const double n2 = noise_at(octave_x(2, cx), octave_y(2, cy), memo.noise[8]);
    if (clear_by_all(n0, n1, n2, k)) return {};
    const double m = smoothstep(k, k + 0.12, octaves(n0, n1, n2));
    if (m < 0.3) return {};
    WeatherClouds::Height h = puffs(LAYERS[0], wx, wy, m, memo.puffs[0]);
    for (int i = 1; i < 3; ++i) h = smax(h, puffs(LAYERS[i], wx, wy, m, memo.puffs[i]), LAYER_JOIN[i]);
    return h;
}

WeatherClouds::Height height_at(const WeatherClouds::Params& p, double x, double y, FieldMemo& memo) {
    const double warp0 = fbm_at(warp_x(0, x), warp_y(0, y), memo.noise);
    const double warp1 = fbm_at(warp_x(1, x), warp_y(1, y), memo.noise + 3);
    return height_from(p, x, y, warp0, warp1, memo);
}

// One pixel, straight alpha; `height(0)` is the field's height at its point and
// `height(1)` where the shadow on it falls from.
template <class HeightOf>
engine::Color pixel_from(const WeatherClouds::Params& p, double strength, double flash, const HeightOf& height) {
    if (p.opacity <= 0.001) {
        const double a = smoothstep(0, 0.10, height(0).h) * p.shadow * strength;
        return {0, 0, 0, float(std::clamp(a, 0.0, 1.0))};
    }
    const WeatherClouds::Height h = height(0);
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
    const double sh = smoothstep(0, 0.08, height(1).h) * p.shadow * strength * (1 - c);
    const double a = std::clamp(c + sh, 0.0, 1.0);
    if (a <= 0) return {0, 0, 0, 0};
    const double share = c / (c + sh);
    return {float(std::min(1.0, col[0] * share)), float(std::min(1.0, col[1] * share)),
            float(std::min(1.0, col[2] * share)), float(a)};
}

// Strength under which the clouds are not drawn at all.
constexpr double FAINTEST = 0.003;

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
    if (strength < FAINTEST) return {0, 0, 0, 0};
    const double x = field_x(u, aspect, p.scale * 2, t), y = field_y(v, p.scale * 2, t);
    if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0, 0, 0};
    FieldMemo memo[2];
    return pixel_from(p, strength, flash, [&](int k) {
        return height_at(p, shifted(k, x, SHADE_DX), shifted(k, y, SHADE_DY), memo[k]);
    });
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

void WeatherClouds::warp_columns(const Params& p, int width, double aspect, int fields) {
    Warp& w = warp_;
    const double f = p.scale * 2;
    if (w.t == band_t_ && w.f == f && w.aspect == aspect && w.view_w == view_w_ && w.width == width &&
        w.fields == fields)
        return;
    w.t = band_t_, w.f = f, w.aspect = aspect, w.view_w = view_w_, w.width = width, w.fields = fields;
    const int n = fields * LOOKUPS;
    w.x.resize(size_t(width));
    w.lookups.resize(size_t(width) * n);
    for (int c = 0; c < width; ++c) {
        const double x = field_x((c + 0.5) / view_w_, aspect, f, band_t_);
        w.x[c] = x;
        for (int j = 0; j < n; ++j) {
            const Axis a = axis_of(lookup_x(j, x));
            w.lookups[size_t(c) * n + j] = {a.cell, a.share, 0, 0};
        }
    }
    // No cell row is blended yet: lattice cells never reach this far.
    std::fill(std::begin(w.row_cell), std::end(w.row_cell), INT64_MIN);
}

void WeatherClouds::warp_row(double y, int fields) {
    static_assert(2 * LOOKUPS <= Warp::MOST_LOOKUPS, "a row keeps both fields' lookups");
    Warp& w = warp_;
    const int n = fields * LOOKUPS;
    for (int j = 0; j < n; ++j) {
        const Axis a = axis_of(lookup_y(j, y));
        w.row_share[j] = a.share;
        if (a.cell == w.row_cell[j]) continue;
        w.row_cell[j] = a.cell;
        NoiseMemo m;
        for (size_t i = j; i < w.lookups.size(); i += n) {
            WarpLookup& l = w.lookups[i];
            corners(l.cell, a.cell, m);
            l.top = mix(m.a, m.b, l.share), l.bottom = mix(m.c, m.d, l.share);
        }
    }
}

void WeatherClouds::band(const Params& p, int rows, engine::Vec2 screen, double strength, double flash) {
    const int w = back_.width(), h = back_.height();
    const double aspect = screen.y > 0 ? screen.x / screen.y : 16.0 / 9.0;
    strength_in_picture_ = p.opacity > 0.001;
    const double s = strength_in_picture_ ? strength : 1.0;
    const int end = std::min(h, next_row_ + rows);
    const int fields = strength_in_picture_ ? 2 : 1, n = fields * LOOKUPS;
    const bool drawn = !(s < FAINTEST);
    const double edge = cover_edge(p);
    const engine::Pixel clear = engine::Pixel::from(pixel_from(p, s, flash, [](int) { return Height{}; }));
    if (drawn && next_row_ < end) warp_columns(p, w, aspect, fields);
    for (int y = next_row_; y < end; ++y) {
        engine::Pixel* row = back_.row(y);
        if (!drawn) {
            std::fill(row, row + w, engine::Pixel::from({0, 0, 0, 0}));
            continue;
        }
        // Shares of the view: the drift margin lies past 1.
        const double fy = field_y((y + 0.5) / view_h_, p.scale * 2, band_t_);
        warp_row(fy, fields);
        FieldMemo memo[2];
        for (int x = 0; x < w; ++x) {
            const double fx = warp_.x[x];
            if (!std::isfinite(fx) || !std::isfinite(fy)) {
                row[x] = engine::Pixel::from({0, 0, 0, 0});
                continue;
            }
            const WarpLookup* l = &warp_.lookups[size_t(x) * n];
            // Far out, rounding of the field's coordinates could outgrow the bound's margin.
            const bool near = std::fabs(fx) < 1e6 && std::fabs(fy) < 1e6;
            // Most of the sky is clear by far: where even the highest the cover's octaves
            // may reach under the warp leave it so (see height_from), the warp need not be
            // known, and a pixel clear on both fields is the clear one.
            auto bounded_clear = [&] [[gnu::always_inline]] (int k) {
                const WarpLookup* c = l + k * LOOKUPS + UNWARPED;
                const double* u = warp_.row_share + k * LOOKUPS + UNWARPED;
                const double n0 = mix(c[0].top, c[0].bottom, u[0]) + WARPED_BY[0];
                if (clear_by_first(n0, edge)) return true;
                const double n1 = mix(c[1].top, c[1].bottom, u[1]) + WARPED_BY[1];
                if (clear_by_second(n0, n1, edge)) return true;
                const double n2 = mix(c[2].top, c[2].bottom, u[2]) + WARPED_BY[2];
                return clear_by_all(n0, n1, n2, edge);
            };
            if (near && bounded_clear(0) && (fields == 1 || bounded_clear(1))) {
                row[x] = clear;
                continue;
            }
            row[x] = engine::Pixel::from(pixel_from(p, s, flash, [&] [[gnu::always_inline]] (int k) {
                if (near && bounded_clear(k)) return Height{};
                // Each lookup's blends along x, blended along y.
                const WarpLookup* a = l + k * LOOKUPS;
                const double* u = warp_.row_share + k * LOOKUPS;
                const double warp0 = octaves(mix(a[0].top, a[0].bottom, u[0]), mix(a[1].top, a[1].bottom, u[1]),
                                             mix(a[2].top, a[2].bottom, u[2]));
                const double warp1 = octaves(mix(a[3].top, a[3].bottom, u[3]), mix(a[4].top, a[4].bottom, u[4]),
                                             mix(a[5].top, a[5].bottom, u[5]));
                return height_from(p, shifted(k, fx, SHADE_DX), shifted(k, fy, SHADE_DY), warp0, warp1, memo[k]);
            }));
        }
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
