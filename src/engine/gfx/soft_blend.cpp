#include "engine/gfx/soft_blend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/solid_row.hpp"
#include "engine/gfx/wide_blend.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// v / 255 for v below 65535, without a division.
constexpr unsigned div255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

uint32_t load(const Pixel& p) {
    uint32_t v;
    std::memcpy(&v, &p, 4);
    return v;
}

void store(Pixel& p, uint32_t v) { std::memcpy(static_cast<void*>(&p), &v, 4); }

bool plain(Pixel tint) { return tint.r == 255 && tint.g == 255 && tint.b == 255; }

// A pixel's colour multiplied by the tint's, cut down as the renderer's modulation is.
inline Pixel tinted(Pixel p, Pixel tint) {
    return {uint8_t(p.r * tint.r / 255), uint8_t(p.g * tint.g / 255), uint8_t(p.b * tint.b / 255), p.a};
}

// One source pixel (straight alpha, already faded) over one target pixel, weighted and
// rounded as the fills are, so a picture and a fill of the same colour meet seamlessly.
inline void over(Pixel& d, Pixel s, unsigned a) {
    if (a == 0) return;
    if (a == 255) {
        d = {s.r, s.g, s.b, 255};
        return;
    }
    const unsigned ia = 255 - a;
    d = {uint8_t(div255(s.r * a) + div255(d.r * ia)), uint8_t(div255(s.g * a) + div255(d.g * ia)),
         uint8_t(div255(s.b * a) + div255(d.b * ia)), uint8_t(a + div255(d.a * ia))};
}

// Where a device pixel's centre falls in the source: the sample and the weight of the
// next one (0..256), clamped to [0, n).
struct Tap {
    int i0, i1;
    unsigned w;
};

Tap linear_tap(double at, int lo, int hi) {
    const double f = std::floor(at);
    int i = f < lo - 1 ? lo - 1 : f > hi ? hi : int(f);
    // Rounded half away from zero, as lround would, without its library call.
    const double share = (at - f) * 256;
    unsigned w = unsigned(share);
    if (share - w >= 0.5) ++w;
    if (w >= 256) ++i, w = 0;
    if (i < lo) return {lo, lo, 0};
    if (i >= hi - 1) return {hi - 1, hi - 1, 0};
    return {i, i + 1, w};
}

int nearest_tap(double at, int lo, int hi) {
    const double f = std::floor(at);
    return f < lo ? lo : f >= hi ? hi - 1 : int(f);
}

#if defined(__SSE2__)
// Eight 16-bit lanes of at most 255 * 255 divided by 255, rounded down as div255 is: the
// high half of v * 0x8081, shifted by 7, is exact over that whole range.
[[gnu::always_inline]] inline __m128i div255x8(__m128i v) {
    return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(short(0x8081))), 7);
}

// Four straight-alpha pixels over four target pixels, each weighted by its own alpha
// faded by `alpha`, rounded as `over` is. Clear groups are skipped and, unfaded, opaque
// ones stored as they are.
class Over4 {
public:
    Over4(unsigned alpha, Pixel tint)
        : alpha_(alpha), fade_(_mm_set1_epi16(short(alpha))), tinted_(!plain(tint)),
          tint_(_mm_set_epi16(255, tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r)) {}

    // Four pixels with the tint's colour multiplied in.
    [[gnu::always_inline]] __m128i tint(__m128i s) const {
        if (!tinted_) return s;
        return _mm_packus_epi16(d255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero_), tint_)),
                                d255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero_), tint_)));
    }

    [[gnu::always_inline]] void apply(__m128i s, Pixel* dst) const {
        const __m128i a = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero_)) == 0xFFFF) return;
        s = tint(s);
        __m128i* dp = reinterpret_cast<__m128i*>(dst);
        if (alpha_ == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(dp, s);
            return;
        }
        const __m128i d = _mm_loadu_si128(dp);
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero_), _mm_unpacklo_epi8(d, zero_));
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero_), _mm_unpackhi_epi8(d, zero_));
        _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
    }

private:
    [[gnu::always_inline]] static __m128i d255(__m128i v) { return div255x8(v); }
    // Two pixels, one channel per 16-bit lane.
    [[gnu::always_inline]] __m128i half(__m128i s, __m128i d) const {
        __m128i k = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        if (alpha_ != 255) k = d255(_mm_mullo_epi16(k, fade_));
        const __m128i src = _mm_or_si128(_mm_and_si128(s, colour_), opaque_);
        return _mm_add_epi16(d255(_mm_mullo_epi16(src, k)), d255(_mm_mullo_epi16(d, _mm_sub_epi16(full_, k))));
    }
    unsigned alpha_;
    __m128i fade_;
    bool tinted_;
    __m128i tint_;
    const __m128i zero_ = _mm_setzero_si128(), full_ = _mm_set1_epi16(255);
    const __m128i colour_ = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i opaque_ = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
};
#endif

// The weight one source pixel is laid over the target with.
inline unsigned faded(Pixel p, unsigned alpha) { return alpha == 255 ? p.a : div255(p.a * alpha); }

// The columns' taps, each part in a row of its own as the wide loop reads them, and for
// the four-pixel loop the weights toward the second sample two taps to a vector, each
// weight in the four lanes of its pixel.
struct ColumnTaps {
    std::vector<int32_t> first, second;
    std::vector<uint16_t> weight;
#if defined(__SSE2__)
    struct alignas(16) Lanes {
        int16_t w[8];
    };
    std::vector<Lanes> pairs;
    __m128i pair(size_t k) const { return _mm_load_si128(reinterpret_cast<const __m128i*>(pairs[k].w)); }
#endif
    size_t size() const { return first.size(); }
    // Column i samples where `at(i)` falls, clamped to [lo, hi).
    template <typename At>
    void make(int n, int lo, int hi, At at) {
        first.resize(size_t(n)), second.resize(size_t(n)), weight.resize(size_t(n));
        for (size_t i = 0; i < size_t(n); ++i) {
            const Tap t = linear_tap(at(int(i)), lo, hi);
            first[i] = t.i0, second[i] = t.i1, weight[i] = uint16_t(t.w);
        }
#if defined(__SSE2__)
        pairs.resize(size_t(n) / 2);
        for (size_t k = 0; k < pairs.size(); ++k)
            for (int i = 0; i < 8; ++i) pairs[k].w[i] = int16_t(weight[2 * k + size_t(i / 4)]);
#endif
    }
};

// A source row interpolated across the columns; says whether any of it is visible. Taps
// that only sample outside `shown` (where every pixel is empty) come out empty unread.
bool spread_row(const Pixel* src, int width, const ColumnTaps& taps, AlphaRuns::Extent shown_at, uint32_t* out) {
    const int32_t* i0 = taps.first.data();
    const int32_t* i1 = taps.second.data();
    uint32_t seen = 0;
    size_t x = size_t(WideBlend::spread_row(src, width, i0, i1, taps.weight.data(), shown_at.x0, shown_at.x1, out,
                                            int(taps.size()), seen));
    // Whether the taps from a up to b sample only outside; they run one way, so the outer
    // two bound the group's samples.
    auto outside = [&](size_t a, size_t b) {
        return std::max(i1[a], i1[b]) < shown_at.x0 || std::min(i0[a], i0[b]) >= shown_at.x1;
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    __m128i shown = zero;
    auto sample = [&](int i) { return int(load(src[i])); };
    for (; x + 4 <= taps.size(); x += 4) {
        if (outside(x, x + 3)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), zero);
            continue;
        }
        const __m128i p0 = _mm_set_epi32(sample(i0[x + 3]), sample(i0[x + 2]), sample(i0[x + 1]), sample(i0[x]));
        const __m128i p1 = _mm_set_epi32(sample(i1[x + 3]), sample(i1[x + 2]), sample(i1[x + 1]), sample(i1[x]));
        const __m128i wa = taps.pair(x / 2), wb = taps.pair(x / 2 + 1);
        auto mixed = [&](__m128i a, __m128i b, __m128i w) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(full, w)), _mm_mullo_epi16(b, w)), 8);
        };
        const __m128i lo = mixed(_mm_unpacklo_epi8(p0, zero), _mm_unpacklo_epi8(p1, zero), wa);
        const __m128i hi = mixed(_mm_unpackhi_epi8(p0, zero), _mm_unpackhi_epi8(p1, zero), wb);
        const __m128i px = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), px);
        shown = _mm_or_si128(shown, px);
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(shown, 24), zero)) != 0xFFFF) seen |= 0xff000000;
#endif
    for (; x < taps.size(); ++x) {
        if (outside(x, x)) {
            out[x] = 0;
            continue;
        }
        const uint32_t p0 = load(src[i0[x]]), p1 = load(src[i1[x]]);
        const uint32_t w1 = taps.weight[x], w0 = 256 - w1;
        const uint32_t rb = (((p0 & 0xff00ff) * w0 + (p1 & 0xff00ff) * w1) >> 8) & 0xff00ff;
        const uint32_t ga = ((((p0 >> 8) & 0xff00ff) * w0 + ((p1 >> 8) & 0xff00ff) * w1)) & 0xff00ff00;
        out[x] = rb | ga;
        seen |= ga;
    }
    return (seen & 0xff000000) != 0;
}

// Two spread rows mixed by weight w (0..256 toward `b`), faded and laid over `dst`; or,
// unblended, put in place of what is there.
void mix_over(const uint32_t* a, const uint32_t* b, unsigned w, unsigned alpha, Pixel tint, bool blend, Pixel* dst,
              int n) {
    int x = blend ? WideBlend::mix_row(a, b, w, alpha, tint, dst, n) : 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w0 = _mm_set1_epi16(short(256 - w)), w1 = _mm_set1_epi16(short(w));
    const Over4 o(alpha, tint);
    auto mixed = [&](__m128i pa, __m128i pb) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, w0), _mm_mullo_epi16(pb, w1)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        if (blend && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(_mm_or_si128(pa, pb), 24), zero)) == 0xFFFF)
            continue;
        const __m128i lo = mixed(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
        const __m128i hi = mixed(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
        if (blend) o.apply(_mm_packus_epi16(lo, hi), dst + x);
        else _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), o.tint(_mm_packus_epi16(lo, hi)));
    }
#endif
    for (; x < n; ++x) {
        Pixel pa, pb;
        store(pa, a[x]);
        store(pb, b[x]);
        const unsigned w0 = 256 - w;
        const Pixel s{uint8_t((pa.r * w0 + pb.r * w) >> 8), uint8_t((pa.g * w0 + pb.g * w) >> 8),
                      uint8_t((pa.b * w0 + pb.b * w) >> 8), uint8_t((pa.a * w0 + pb.a * w) >> 8)};
        if (blend) over(dst[x], tinted(s, tint), faded(s, alpha));
        else dst[x] = tinted(s, tint);
    }
}

// Source pixels picked by column (`cols`, or `first` onwards when null), faded and laid
// over `dst`; or, unblended, put in place of what is there.
void pick_over(const Pixel* src, const int* cols, int first, unsigned alpha, Pixel tint, bool blend, Pixel* dst,
               int n, bool reversed = false) {
    // Without a table the columns run from `first` one by one, up or (mirrored) down.
    auto col = [&](int x) { return cols ? cols[x] : reversed ? first - x : first + x; };
    if (!blend) {
        if (!plain(tint))
            for (int x = 0; x < n; ++x) dst[x] = tinted(src[col(x)], tint);
        else if (!cols && !reversed) std::memcpy(static_cast<void*>(dst), src + first, size_t(n) * sizeof(Pixel));
        else
            for (int x = 0; x < n; ++x) dst[x] = src[col(x)];
        return;
    }
    int x = cols ? 0 : WideBlend::over_row(src + first, reversed, alpha, tint, dst, n);
#if defined(__SSE2__)
    const Over4 o(alpha, tint);
    if (!cols && !reversed) {
        for (; x + 4 <= n; x += 4) o.apply(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + first + x)), dst + x);
    } else if (!cols) {
        // Four neighbours read at once and turned round.
        for (; x + 4 <= n; x += 4)
            o.apply(_mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + first - x - 3)), 0x1B),
                    dst + x);
    } else {
        for (; x + 4 <= n; x += 4)
            o.apply(_mm_set_epi32(int(load(src[cols[x + 3]])), int(load(src[cols[x + 2]])), int(load(src[cols[x + 1]])),
                                  int(load(src[cols[x]]))),
                    dst + x);
    }
#endif
    for (; x < n; ++x) {
        const Pixel p = src[col(x)];
        over(dst[x], tinted(p, tint), faded(p, alpha));
    }
}

// Rows of one colour (straight alpha) over what is there, weighted and rounded as SDL's
// own blended fill is: the colour is weighted once, the target by what is left.
class Fill {
public:
    explicit Fill(Pixel c)
        : c_(c), a_(c.a), ia_(255u - c.a), pre_{uint8_t(c.r * a_ / 255), uint8_t(c.g * a_ / 255), uint8_t(c.b * a_ / 255), c.a} {}
    // Opaque, a weighted colour is its straight one.
    static Fill of_weighted(Pixel pre) { return Fill(pre, pre); }

    void row(Pixel* row, int n) const {
        if (a_ == 0) return;
        if (a_ == 255) {
            solid_row(row, n, c_);
            return;
        }
        int x = WideBlend::fill_row(row, n, pre_, ia_);
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), inv = _mm_set1_epi16(short(ia_));
        const __m128i pre = _mm_set_epi16(short(a_), short(pre_.b), short(pre_.g), short(pre_.r), short(a_), short(pre_.b),
                                          short(pre_.g), short(pre_.r));
        for (; x + 4 <= n; x += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(row + x);
            const __m128i d = _mm_loadu_si128(p);
            const __m128i lo = _mm_add_epi16(div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv)), pre);
            const __m128i hi = _mm_add_epi16(div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv)), pre);
            _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < n; ++x) {
            Pixel& d = row[x];
            d = {uint8_t(div255(d.r * ia_) + pre_.r), uint8_t(div255(d.g * ia_) + pre_.g),
                 uint8_t(div255(d.b * ia_) + pre_.b), uint8_t(div255(d.a * ia_) + a_)};
        }
    }

private:
    Fill(Pixel c, Pixel pre) : c_(c), a_(c.a), ia_(255u - c.a), pre_(pre) {}
    Pixel c_;
    unsigned a_, ia_;
    Pixel pre_;
};

// A stretch of one source pixel laid as `over` would lay each: the same sums as a fill of
// its colour at its faded weight.
void even_over(Pixel p, unsigned alpha, Pixel tint, Pixel* dst, int n) {
    const Pixel c = tinted(p, tint);
    Fill({c.r, c.g, c.b, uint8_t(faded(p, alpha))}).row(dst, n);
}

// Pixels whose colours are weighted by their opacity laid over dst; mirrored, they are
// src[0], src[-1], ...
void layer_span(const Pixel* src, Pixel* dst, int n, bool mirrored = false) {
    int x = WideBlend::layer_row(src, mirrored, dst, n);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    auto d255 = [](__m128i v) { return div255x8(v); };
    // Two pixels, one channel per 16-bit lane: what is left of the target under each.
    auto under = [&](__m128i sp, __m128i dp) {
        const __m128i k = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF));
        return d255(_mm_mullo_epi16(dp, k));
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i sv = mirrored ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src - x - 3)), 0x1B)
                                    : _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i* dq = reinterpret_cast<__m128i*>(dst + x);
        const __m128i dv = _mm_loadu_si128(dq);
        const __m128i lo = under(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = under(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(dq, _mm_adds_epu8(sv, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; x < n; ++x) {
        const Pixel s = mirrored ? src[-x] : src[x];
        Pixel& d = dst[x];
        const unsigned ia = 255u - s.a;
        d = {uint8_t(std::min(255u, s.r + div255(d.r * ia))), uint8_t(std::min(255u, s.g + div255(d.g * ia))),
             uint8_t(std::min(255u, s.b + div255(d.b * ia))), uint8_t(std::min(255u, s.a + div255(d.a * ia)))};
    }
}

// Source pixels from `first` on laid over `dst` run by run of row `y`: clear runs are
// skipped and opaque ones, at full strength, copied; the rest, and runs too short to be
// worth a change, are blended.
void copy_runs(const Pixel* src, const std::vector<AlphaRuns::Run>& runs, int first, unsigned alpha, Pixel tint,
               Pixel* dst, int n) {
    constexpr int LONG = 8;
    const bool copies = alpha == 255 && plain(tint);
    const int stop = first + n;
    int pending = first;  // where the span still to be blended starts
    const AlphaRuns::Run* const last = runs.data() + runs.size();
    for (const AlphaRuns::Run* r = AlphaRuns::at(runs, first); r != last && r->x0 < stop; ++r) {
        const int a = std::max(r->x0, first), e = std::min(r->x1, stop);
        const bool skip = r->kind == AlphaRuns::empty || r->kind == AlphaRuns::clear;
        const bool copy = r->kind == AlphaRuns::opaque && copies;
        const bool even = r->even && !skip && !copy;
        if ((!skip && !copy && !even) || e - a < LONG) continue;
        if (a > pending) pick_over(src, nullptr, pending, alpha, tint, true, dst + (pending - first), a - pending);
        if (copy) std::memcpy(static_cast<void*>(dst + (a - first)), src + a, size_t(e - a) * sizeof(Pixel));
        if (even) even_over(src[a], alpha, tint, dst + (a - first), e - a);
        pending = e;
    }
    if (stop > pending) pick_over(src, nullptr, pending, alpha, tint, true, dst + (pending - first), stop - pending);
}

// As copy_runs, the row mirrored: dst[i] takes src[first - i].
void copy_runs_back(const Pixel* src, const std::vector<AlphaRuns::Run>& runs, int first, unsigned alpha, Pixel tint,
                    Pixel* dst, int n) {
    constexpr int LONG = 8;
    const bool copies = alpha == 255 && plain(tint);
    const int low = first - n + 1;
    int pending = 0;  // where, in dst, the span still to be blended starts
    for (const AlphaRuns::Run* r = AlphaRuns::at(runs, first);; --r) {
        const int a = first - std::min(r->x1 - 1, first), e = first - std::max(r->x0, low) + 1;
        const bool skip = r->kind == AlphaRuns::empty || r->kind == AlphaRuns::clear;
        const bool copy = r->kind == AlphaRuns::opaque && copies;
        const bool even = r->even && !skip && !copy;
        if ((skip || copy || even) && e - a >= LONG) {
            if (a > pending) pick_over(src, nullptr, first - pending, alpha, tint, true, dst + pending, a - pending, true);
            if (copy)
                for (int i = a; i < e; ++i) dst[i] = src[first - i];
            if (even) even_over(src[first - a], alpha, tint, dst + a, e - a);
            pending = e;
        }
        if (r->x0 <= low || r == runs.data()) break;
    }
    if (n > pending) pick_over(src, nullptr, first - pending, alpha, tint, true, dst + pending, n - pending, true);
}

}  // namespace

SoftBlend::Span SoftBlend::covered(const Target& t, const Rect& d, bool at_least_one) {
    // As the canvas places them: the corner rounded down, the size cut to whole pixels.
    // Far-off values are clamped before they become whole numbers.
    auto whole = [](float v) { return int(std::clamp(v, -1e9f, 1e9f)); };
    const int x = whole(std::floor(d.x)), y = whole(std::floor(d.y));
    int w = whole(d.w), h = whole(d.h);
    if (at_least_one) w = std::max(w, 1), h = std::max(h, 1);
    return {std::max(x, t.x0), std::max(y, t.y0), std::min(x + std::max(w, 0), t.x1), std::min(y + std::max(h, 0), t.y1)};
}

void SoftBlend::fill(const Target& t, const Rect& dest, Pixel c) {
    const Span s = covered(t, dest, true);
    if (s.empty() || c.a == 0) return;
    const Fill f(c);
    for (int y = s.y0; y < s.y1; ++y) f.row(t.pixels + size_t(y) * size_t(t.pitch) + s.x0, s.x1 - s.x0);
}

void SoftBlend::fill_weighted(const Target& t, const Rect& dest, Pixel pre) {
    const Span s = covered(t, dest, true);
    if (s.empty() || pre.a == 0) return;
    const Fill f = Fill::of_weighted(pre);
    for (int y = s.y0; y < s.y1; ++y) f.row(t.pixels + size_t(y) * size_t(t.pitch) + s.x0, s.x1 - s.x0);
}

Pixel SoftBlend::weighted(Pixel c) {
    return {uint8_t(c.r * c.a / 255), uint8_t(c.g * c.a / 255), uint8_t(c.b * c.a / 255), c.a};
}

void SoftBlend::weighted_over(Pixel* px, int n, Pixel below) {
    if (below.a == 0) return;
    const Pixel pre = weighted(below);
    int x = WideBlend::under_row(px, n, pre);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i add = _mm_set_epi16(short(pre.a), short(pre.b), short(pre.g), short(pre.r), short(pre.a), short(pre.b),
                                      short(pre.g), short(pre.r));
    auto half = [&](__m128i p) {
        const __m128i keep = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF));
        return _mm_add_epi16(p, div255x8(_mm_mullo_epi16(add, keep)));
    };
    for (; x + 4 <= n; x += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(px + x);
        const __m128i p = _mm_loadu_si128(q);
        _mm_storeu_si128(q, _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)), half(_mm_unpackhi_epi8(p, zero))));
    }
#endif
    for (; x < n; ++x) {
        Pixel& p = px[x];
        const unsigned keep = 255u - p.a;
        p = {uint8_t(p.r + div255(pre.r * keep)), uint8_t(p.g + div255(pre.g * keep)), uint8_t(p.b + div255(pre.b * keep)),
             uint8_t(p.a + div255(pre.a * keep))};
    }
}

namespace {
// Where the device pixels a picture covers take their samples from.
struct Landing {
    SoftBlend::Span s;  // the device pixels covered inside the target
    SoftBlend::Span d;  // the whole pixels the rectangle was cut to, the source spread over them
    double kx = 1, ky = 1;
    Rect src;
    bool flip_h = false, flip_v = false;
    bool drawn = false;  // anything is drawn at all

    Landing(const SoftBlend::Target& t, const Image& pic, const SoftBlend::Span& part, const Rect& from,
            const Rect& dest, const SoftBlend::Paint& paint)
        : s(SoftBlend::covered(t, dest, false)),
          d(SoftBlend::covered({nullptr, 0, INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2}, dest, false)),
          src(from), flip_h(paint.flip_h), flip_v(paint.flip_v) {
        drawn = !s.empty() && paint.alpha != 0 && !part.empty() && part.x0 >= 0 && part.y0 >= 0 &&
                part.x1 <= pic.width() && part.y1 <= pic.height() && src.w > 0 && src.h > 0;
        if (!drawn) return;
        kx = double(src.w) / (d.x1 - d.x0), ky = double(src.h) / (d.y1 - d.y0);
    }
    // Mirrored, a pixel samples where its mirror image across the rectangle would.
    double at_x(int x) const { return src.x + (flip_h ? d.x1 - x - 0.5 : x + 0.5 - d.x0) * kx; }
    double at_y(int y) const { return src.y + (flip_v ? d.y1 - y - 0.5 : y + 0.5 - d.y0) * ky; }
    // At its own size and on whole pixels a smooth picture samples its pixels exactly.
    bool whole() const { return kx == 1 && ky == 1 && src.x == std::floor(src.x) && src.y == std::floor(src.y); }
    // Nearest sampling, not shrunk: the columns step by none or one. From first to last
    // one by one, they follow each other and no table is needed.
    struct Columns {
        int first, last;
        bool straight, reversed;
    };
    Columns columns(const SoftBlend::Span& part) const {
        const int n = s.x1 - s.x0;
        const int first = nearest_tap(at_x(s.x0), part.x0, part.x1), last = nearest_tap(at_x(s.x1 - 1), part.x0, part.x1);
        const bool straight = kx <= 1 && last - first == n - 1;
        return {first, last, straight, !straight && kx <= 1 && first - last == n - 1};
    }
};
}  // namespace

std::optional<SoftBlend::Shifted> SoftBlend::shifted(const Target& t, const Image& pic, const Span& part,
                                                     const Rect& src, const Rect& dest, const Paint& paint) {
    const Landing at(t, pic, part, src, dest, paint);
    if (!at.drawn || at.flip_h || at.flip_v || (paint.linear && !at.whole())) return std::nullopt;
    const Landing::Columns c = at.columns(part);
    // The rows must follow each other one by one too.
    const int top = nearest_tap(at.at_y(at.s.y0), part.y0, part.y1);
    const int bottom = nearest_tap(at.at_y(at.s.y1 - 1), part.y0, part.y1);
    if (!c.straight || at.ky > 1 || bottom - top != at.s.y1 - at.s.y0 - 1) return std::nullopt;
    return Shifted{at.s, at.s.x0 - c.first, at.s.y0 - top};
}

void SoftBlend::picture(const Target& t, const Image& pic, const Span& part, const Rect& src, const Rect& dest,
                        const Paint& paint, const AlphaRuns* runs) {
    const uint8_t alpha = paint.alpha;
    const bool blend = paint.blend;
    const Landing at(t, pic, part, src, dest, paint);
    if (!at.drawn) return;
    const Span& s = at.s;
    const int n = s.x1 - s.x0;
    if (!paint.linear || at.whole()) {
        const auto [first, last, straight, reversed] = at.columns(part);
        static thread_local std::vector<int> cols;
        if (!straight && !reversed) {
            cols.resize(size_t(n));
            for (int i = 0; i < n; ++i) cols[size_t(i)] = nearest_tap(at.at_x(s.x0 + i), part.x0, part.x1);
        }
        const int lo = std::min(first, last), hi = std::max(first, last) + 1;
        for (int y = s.y0; y < s.y1; ++y) {
            const int r = nearest_tap(at.at_y(y), part.y0, part.y1);
            Pixel* out = t.pixels + size_t(y) * size_t(t.pitch) + s.x0;
            // Short rows are quicker blended than looked up.
            if (runs && blend && n >= 16) {
                // At full strength even stretches copy or blend as the rest.
                const bool full = alpha == 255 && plain(paint.tint);
                if (straight || reversed) {
                    const std::vector<AlphaRuns::Run>& row = full ? runs->row(r) : runs->even_row(r);
                    if (straight) copy_runs(pic.row(r), row, first, alpha, paint.tint, out, n);
                    else copy_runs_back(pic.row(r), row, first, alpha, paint.tint, out, n);
                    continue;
                }
                if (runs->shown(r, lo, hi, false).empty()) continue;
            }
            pick_over(pic.row(r), straight || reversed ? nullptr : cols.data(), first, alpha, paint.tint, blend, out, n,
                      reversed);
        }
        return;
    }
    static thread_local ColumnTaps taps;
    static thread_local std::vector<uint32_t> spread[2];
    taps.make(n, part.x0, part.x1, [&](int i) { return at.at_x(s.x0 + i) - 0.5; });
    // The two source rows in use, spread across the columns; each serves several rows
    // of the target when the picture is enlarged.
    int held[2] = {-1, -1};
    bool shows[2] = {false, false};
    // A row with nothing to show is cleared only when it is mixed with one that shows.
    bool blank[2] = {false, false};
    auto row_of = [&](int r, int keep) -> int {
        for (int k = 0; k < 2; ++k)
            if (held[k] == r) return k;
        const int k = held[0] == keep ? 1 : 0;
        spread[k].resize(size_t(n));
        const AlphaRuns::Extent seen = runs ? runs->shown(r, part.x0, part.x1, true) : AlphaRuns::Extent{part.x0, part.x1};
        blank[k] = seen.empty();
        shows[k] = !seen.empty() && spread_row(pic.row(r), pic.width(), taps, seen, spread[k].data());
        held[k] = r;
        return k;
    };
    for (int y = s.y0; y < s.y1; ++y) {
        const Tap ty = linear_tap(at.at_y(y) - 0.5, part.y0, part.y1);
        const int a = row_of(ty.i0, -1), b = row_of(ty.i1, ty.i0);
        if (!shows[a] && !shows[b] && blend) continue;
        for (int k : {a, b})
            if (blank[k]) std::fill(spread[k].begin(), spread[k].end(), 0u), blank[k] = false;
        mix_over(spread[a].data(), spread[b].data(), ty.w, alpha, paint.tint, blend,
                 t.pixels + size_t(y) * size_t(t.pitch) + s.x0, n);
    }
}

void SoftBlend::layer(const Target& t, const Image& pic, const AlphaRuns& runs) {
    const int x1 = std::min(t.x1, pic.width()), y1 = std::min(t.y1, pic.height());
    for (int y = t.y0; y < y1; ++y) {
        const Pixel* src = pic.row(y);
        Pixel* dst = t.pixels + size_t(y) * size_t(t.pitch);
        const std::vector<AlphaRuns::Run>& row = runs.row(y);
        const AlphaRuns::Run* const last = row.data() + row.size();
        for (const AlphaRuns::Run* r = AlphaRuns::at(row, t.x0); r != last && r->x0 < x1; ++r) {
            const int a = std::max(r->x0, t.x0), e = std::min(r->x1, x1);
            if (r->kind == AlphaRuns::opaque) {
                std::memcpy(static_cast<void*>(dst + a), src + a, size_t(e - a) * sizeof(Pixel));
                continue;
            }
            if (r->kind == AlphaRuns::mixed) layer_span(src + a, dst + a, e - a);
        }
    }
}

void SoftBlend::faded_weighted(const Pixel* in, Pixel* out, int n, uint8_t alpha) {
    int x = WideBlend::weight_row(in, out, n, alpha);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), fade = _mm_set1_epi16(short(alpha));
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    // Two pixels, one channel per 16-bit lane: the faded weight in the alpha lane, the
    // colour weighted by it in the others.
    auto half = [&](__m128i p) {
        const __m128i k = div255x8(_mm_mullo_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF), fade));
        const __m128i c = div255x8(_mm_mullo_epi16(p, k));
        return _mm_or_si128(_mm_and_si128(c, colour), _mm_andnot_si128(colour, k));
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)), half(_mm_unpackhi_epi8(p, zero))));
    }
#endif
    for (; x < n; ++x) {
        const Pixel p = in[x];
        const unsigned k = div255(p.a * alpha);
        out[x] = {uint8_t(div255(p.r * k)), uint8_t(div255(p.g * k)), uint8_t(div255(p.b * k)), uint8_t(k)};
    }
}

void SoftBlend::premultiplied(const Target& t, const Image& pic, const AlphaRuns& runs, const Span& src, int x, int y,
                              bool flip_h, bool flip_v, bool covers) {
    const int w = src.x1 - src.x0, h = src.y1 - src.y0;
    const int x0 = std::max(x, t.x0), x1 = std::min(x + w, t.x1), y0 = std::max(y, t.y0), y1 = std::min(y + h, t.y1);
    if (x0 >= x1 || y0 >= y1 || src.x0 < 0 || src.y0 < 0 || src.x1 > pic.width() || src.y1 > pic.height()) return;
    // Picture columns c0..c1 land on dst columns x0..x1, the other way round when mirrored.
    const int c0 = flip_h ? src.x1 - (x1 - x) : src.x0 + (x0 - x), c1 = c0 + (x1 - x0);
    for (int row = y0; row < y1; ++row) {
        const int r = flip_v ? src.y1 - 1 - (row - y) : src.y0 + (row - y);
        const Pixel* in = pic.row(r);
        Pixel* const line = t.pixels + size_t(row) * size_t(t.pitch) + x0;
        // Picture columns a..e laid where they land.
        auto lay = [&](int a, int e) {
            if (flip_h) layer_span(in + e - 1, line + (c1 - e), e - a, true);
            else layer_span(in + a, line + (a - c0), e - a);
        };
        const std::vector<AlphaRuns::Run>& rr = runs.even_row(r);
        const AlphaRuns::Run* const last = rr.data() + rr.size();
        int pending = c0;
        for (const AlphaRuns::Run* k = AlphaRuns::at(rr, c0); k != last && k->x0 < c1; ++k) {
            const int a = std::max(k->x0, c0), e = std::min(k->x1, c1);
            // Clear pixels laid over a colour are all that colour.
            const bool clear = k->kind == AlphaRuns::empty || k->kind == AlphaRuns::clear;
            const bool skip = clear && !covers, even = (k->even || clear) && !skip;
            if ((!skip && !even) || e - a < 8) continue;
            if (a > pending) lay(pending, a);
            if (even) {
                // The weighted colour added to what is left of the target: a fill's sums.
                // One pixel all along, so the stretch reads the same either way round.
                const Pixel p = in[a];
                Pixel* const to = line + (flip_h ? c1 - e : a - c0);
                const int i = WideBlend::fill_row(to, e - a, p, 255u - p.a);
                if (i < e - a) layer_span(in + a + i, to + i, e - a - i);
            }
            pending = e;
        }
        if (c1 > pending) lay(pending, c1);
    }
}

}  // namespace engine
