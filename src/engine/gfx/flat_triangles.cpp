#include "engine/gfx/flat_triangles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/gfx/solid_row.hpp"

namespace engine {

namespace {

// Points are worked in half pixels, so that pixel centres are whole numbers too; beyond
// this far out the renderer's own sums would overflow.
constexpr float FAR = 8192;

struct Half {
    int64_t x, y;
};

// Cut toward zero to whole pixels, as the renderer takes them.
Half half(Vec2 v) { return {int64_t(int(v.x)) * 2, int64_t(int(v.y)) * 2}; }

int64_t cross(Half a, Half b, int64_t cx, int64_t cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

// Edges on the triangle's top or left take the pixel centres that lie on them; the others
// leave those to the neighbour sharing the edge.
bool top_left(Half a, Half b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// What the renderer leaves of a pixel under the triangle's colour: each share cut down
// by a shift, not a division.
struct Blend {
    Pixel pre;
    unsigned keep;
    bool opaque;
    explicit Blend(Pixel c) : keep(255u - c.a), opaque(c.a == 255) {
        const unsigned a = c.a;
        pre = opaque ? Pixel{c.r, c.g, c.b, 255}
                     : Pixel{uint8_t((c.r * a) >> 8), uint8_t((c.g * a) >> 8), uint8_t((c.b * a) >> 8),
                             uint8_t((255u * a) >> 8)};
    }
    void row(Pixel* p, int n) const {
        if (opaque) {
            solid_row(p, n, pre);
            return;
        }
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(short(keep));
        const __m128i add = _mm_set_epi16(pre.a, pre.b, pre.g, pre.r, pre.a, pre.b, pre.g, pre.r);
        for (; x + 4 <= n; x += 4) {
            __m128i* q = reinterpret_cast<__m128i*>(p + x);
            const __m128i d = _mm_loadu_si128(q);
            const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k), 8), add);
            const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k), 8), add);
            _mm_storeu_si128(q, _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < n; ++x) {
            Pixel& d = p[x];
            d = {uint8_t(pre.r + ((d.r * keep) >> 8)), uint8_t(pre.g + ((d.g * keep) >> 8)),
                 uint8_t(pre.b + ((d.b * keep) >> 8)), uint8_t(pre.a + ((d.a * keep) >> 8))};
        }
    }
};

// One edge's test walked down the rows: column x of a row passes when c + k * x >= 0,
// c growing by `s` a row. The bound it sets on the columns is kept as a quotient and a
// remainder and stepped a row at a time, exactly as dividing anew would give it.
class EdgeWalk {
public:
    EdgeWalk(int64_t c, int64_t k, int64_t s) : c_(c), s_(s), kind_(k > 0 ? LOW : k < 0 ? HIGH : FLAT) {
        if (kind_ == FLAT) return;
        // Lowest column c + k x >= 0 lets through: ceil(-c / k); highest: floor(c / -k).
        k_ = kind_ == LOW ? k : -k;
        const int64_t n = kind_ == LOW ? -c + k - 1 : c, step = kind_ == LOW ? -s : s;
        q_ = floor_div(n, k_), r_ = n - q_ * k_;
        dq_ = floor_div(step, k_), dr_ = step - dq_ * k_;
    }
    // Narrows [lo, hi) to the columns of this row that pass.
    void narrow(int64_t& lo, int64_t& hi) const {
        if (kind_ == LOW)
            lo = std::max(lo, q_);
        else if (kind_ == HIGH)
            hi = std::min(hi, q_ + 1);
        else if (c_ < 0)
            hi = lo;
    }
    void next_row() {
        c_ += s_;
        if (kind_ == FLAT) return;
        q_ += dq_, r_ += dr_;
        // Without a branch: the carry falls irregularly along a slanted edge.
        const int64_t carry = r_ >= k_;
        r_ -= carry * k_, q_ += carry;
    }

private:
    enum Kind { FLAT, LOW, HIGH };
    int64_t c_, s_;
    Kind kind_;
    int64_t k_ = 1, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
};

// A convex shape of n corners (three or four, all turning the one way) filled by rows,
// each pixel centre tested against every edge.
void convex(const SoftBlend::Target& t, const Half* d, int n, bool cw, const Blend& blend) {
    int64_t min_x = d[0].x, max_x = d[0].x, min_y = d[0].y, max_y = d[0].y;
    for (int i = 1; i < n; ++i) {
        min_x = std::min(min_x, d[i].x), max_x = std::max(max_x, d[i].x);
        min_y = std::min(min_y, d[i].y), max_y = std::max(max_y, d[i].y);
    }
    // The pixels the corners span, the last row and column left out.
    const int64_t x0 = std::max<int64_t>(min_x >> 1, t.x0), x1 = std::min<int64_t>((min_x >> 1) + ((max_x - min_x) >> 1), t.x1);
    const int64_t y0 = std::max<int64_t>(min_y >> 1, t.y0), y1 = std::min<int64_t>((min_y >> 1) + ((max_y - min_y) >> 1), t.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const int64_t sign = cw ? 1 : -1;
    EdgeWalk edges[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        const Half& e0 = d[i];
        const Half& e1 = d[(i + 1) % n];
        const int64_t bias = top_left(e0, e1, cw) ? 0 : -1;
        // cross(e0, e1, 2x + 1, 2y + 1), signed so that the inside is positive.
        edges[i] = EdgeWalk(sign * cross(e0, e1, 1, 2 * y0 + 1) + bias, -sign * (e1.y - e0.y) * 2,
                            sign * (e1.x - e0.x) * 2);
    }
    for (int64_t y = y0; y < y1; ++y) {
        int64_t lo = x0, hi = x1;
        for (int i = 0; i < n; ++i) {
            edges[i].narrow(lo, hi);
            edges[i].next_row();
        }
        if (lo < hi) blend.row(t.pixels + size_t(y) * size_t(t.pitch) + lo, int(hi - lo));
    }
}

void triangle(const SoftBlend::Target& t, const Vec2* p, const Blend& blend) {
    const Half d[3] = {half(p[0]), half(p[1]), half(p[2])};
    const int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
    if (area != 0) convex(t, d, 3, area > 0, blend);
}

// Two triangles (a, b, c) and (a, c, d) that make a convex four-cornered shape, its
// corners cut to whole pixels, are filled as one: each pixel centre on the edge they
// share falls to just one of them, so the shape takes the very pixels the two take
// (a line's band is two such). False, filling nothing, when they do not.
bool quad(const SoftBlend::Target& t, const Vec2* p, const Blend& blend) {
    if (!(p[3] == p[0] && p[4] == p[2])) return false;
    const Half d[4] = {half(p[0]), half(p[1]), half(p[2]), half(p[5])};
    int64_t turns[4];
    for (int i = 0; i < 4; ++i) turns[i] = cross(d[i], d[(i + 1) % 4], d[(i + 2) % 4].x, d[(i + 2) % 4].y);
    const bool cw = turns[0] > 0;
    for (const int64_t k : turns)
        if (k == 0 || (k > 0) != cw) return false;
    convex(t, d, 4, cw, blend);
    return true;
}

bool upright_rectangle(const Vec2* p) {
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    for (int i = 0; i < 6; ++i) {
        bool seen_x = false, seen_y = false;
        for (int k = 0; k < nx; ++k) seen_x |= xs[k] == p[i].x;
        for (int k = 0; k < ny; ++k) seen_y |= ys[k] == p[i].y;
        if (!seen_x && nx++ == 2) return false;
        if (!seen_y && ny++ == 2) return false;
        if (!seen_x) xs[nx - 1] = p[i].x;
        if (!seen_y) ys[ny - 1] = p[i].y;
    }
    return nx == 2 && ny == 2;
}

}  // namespace

bool FlatTriangles::fillable(const Vec2* points, size_t count) {
    count = count / 3 * 3;
    for (size_t i = 0; i < count; ++i)
        if (!(std::abs(points[i].x) < FAR && std::abs(points[i].y) < FAR)) return false;
    for (size_t i = 0; i + 6 <= count; i += 3)
        if (upright_rectangle(points + i)) return false;
    return true;
}

void FlatTriangles::fill(const SoftBlend::Target& t, const Vec2* points, size_t count, Pixel colour) {
    if (colour.a == 0) return;  // the renderer leaves the pixels as they are
    const Blend blend(colour);
    for (size_t i = 0; i + 3 <= count;) {
        if (i + 6 <= count && quad(t, points + i, blend)) {
            i += 6;
            continue;
        }
        triangle(t, points + i, blend);
        i += 3;
    }
}

}  // namespace engine
