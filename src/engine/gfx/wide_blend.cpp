#include "engine/gfx/wide_blend.hpp"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Where this stays undefined, the preprocessor takes the name as 0 in the #if below and picks the
// stubs at the end.
#define TAVRI_WIDE 1
#endif

namespace engine {

#if TAVRI_WIDE
namespace {
// The target attribute allows AVX2 in these helpers without building everything for it. As they
// are forced inline, their callers must carry the same target, as each wide loop does.
#define WIDE __attribute__((target("avx2"), always_inline)) inline

// Sixteen 16-bit lanes of at most 255 * 255, divided by 255 and rounded down.
WIDE __m256i div255x16(__m256i v) {
    // Multiplies by 0x8081 and shifts right by 23 in all, 16 of them by keeping the high half. For
    // 254 the high half is 127, which gives 0; for 255 it is 128, which gives 1. The multiply must
    // be the unsigned one, since products go above 32767.
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(short(0x8081))), 7);
}

// One pixel's channels in the four lanes of each of four pixels.
WIDE __m256i pixel_lanes(Pixel p) {
    // The arguments run from the highest lane down, so r lands in the lowest lane of each pixel
    // and a in the highest, matching pixels widened by unpacking.
    return _mm256_set_epi16(p.a, p.b, p.g, p.r, p.a, p.b, p.g, p.r, p.a, p.b, p.g, p.r, p.a, p.b, p.g, p.r);
}

// Each pixel's alpha in the four lanes of its channels.
WIDE __m256i alpha_lanes(__m256i p) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xFF), 0xFF); }

// What each pixel's alpha leaves (255 - alpha) in the four 16-bit lanes of its channels,
// straight from eight packed pixels: for the pixels the low or the high unpacking takes.
struct Leaves {
    __m256i lo, hi;
};
WIDE Leaves leaves(__m256i packed) {
    // Flipping every bit of a byte gives 255 minus it: an alpha of 200 becomes 55.
    const __m256i inv = _mm256_xor_si256(packed, _mm256_set1_epi32(-1));
    // A shuffle index with its top bit set writes a zero byte, which makes each picked alpha a
    // 16-bit number.
    const char z = char(0x80);
    // Bytes 3 and 7 of each 128-bit half are the alphas of its first two pixels, the ones unpacklo
    // widens; 11 and 15 below are those unpackhi takes.
    const __m256i lo = _mm256_setr_epi8(3, z, 3, z, 3, z, 3, z, 7, z, 7, z, 7, z, 7, z, 3, z, 3, z, 3, z, 3, z, 7, z, 7, z,
                                        7, z, 7, z);
    const __m256i hi = _mm256_setr_epi8(11, z, 11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z, 11, z, 11, z, 11, z, 11,
                                        z, 15, z, 15, z, 15, z, 15, z);
    return {_mm256_shuffle_epi8(inv, lo), _mm256_shuffle_epi8(inv, hi)};
}

// Four pixels, one channel per lane: s (straight alpha) over d, s's weight faded.
WIDE __m256i over_half(__m256i s, __m256i d, bool fade, __m256i fading) {
    // Both weights add up to 255 and both quotients round down, so a channel's sum stays within
    // 255. With s at 200, d at 100 and a weight of 128, the result is 100 + 49 = 149.
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i colour = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i opaque = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    __m256i k = alpha_lanes(s);
    // The fade scales the weight before it is used on either side, so d keeps more as s fades: 128
    // faded by 128 is 64, which leaves d 191.
    if (fade) k = div255x16(_mm256_mullo_epi16(k, fading));
    // Putting 255 in the alpha lane lets the colour sum work out the alpha too: the weight itself
    // plus what it leaves of d's alpha.
    const __m256i src = _mm256_or_si256(_mm256_and_si256(s, colour), opaque);
    return _mm256_add_epi16(div255x16(_mm256_mullo_epi16(src, k)),
                            div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, k))));
}

// How straight-alpha pixels are laid: faded by `alpha`, tinted.
struct Lay {
    // Worked out once per row, so that the loop over groups only reads it.
    bool tinted, fade;
    __m256i tints, fading;
};

WIDE Lay lay_of(unsigned alpha, Pixel tint) {
    // The tint's own alpha is not used: its lane holds 255, and v * 255 / 255 gives v back
    // exactly, so tinting never changes a pixel's opacity.
    return {tint.r != 255 || tint.g != 255 || tint.b != 255, alpha != 255,
            _mm256_set_epi16(255, tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r, 255,
                             tint.b, tint.g, tint.r),
            _mm256_set1_epi16(short(alpha))};
}

// Eight pixels laid over dst: clear groups are passed over and, unfaded, opaque ones
// stored as they are.
WIDE void lay8(__m256i s, Pixel* dst, const Lay& l) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_srli_epi32(s, 24);
    // With all eight alphas at 0 nothing would change, so dst is neither read nor written.
    if (_mm256_testz_si256(a, a)) return;
    if (l.tinted)
        s = _mm256_packus_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), l.tints)),
                                div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), l.tints)));
    __m256i* dp = reinterpret_cast<__m256i*>(dst);
    // The alphas were taken before the tint, which leaves them alone, so they still hold. The mask
    // is -1 only when all 32 bytes match, so one translucent pixel sends the whole group through
    // the blend.
    if (!l.fade && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1) {
        _mm256_storeu_si256(dp, s);
        return;
    }
    const __m256i d = _mm256_loadu_si256(dp);
    const __m256i lo = over_half(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), l.fade, l.fading);
    const __m256i hi = over_half(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), l.fade, l.fading);
    // Unpacking and packing both work inside each 128-bit half: lo holds pixels 0, 1, 4, 5 and hi
    // holds 2, 3, 6, 7, and packing them puts the eight back in order.
    _mm256_storeu_si256(dp, _mm256_packus_epi16(lo, hi));
}
// Four pixels, one channel per lane: the faded weight in the alpha lane, the colour
// weighted by it in the others.
WIDE __m256i weigh_half(__m256i p, __m256i fade, __m256i colour) {
    const __m256i k = div255x16(_mm256_mullo_epi16(alpha_lanes(p), fade));
    // The colour is weighted by the alpha already faded and rounded, so the two agree: colour 200
    // at alpha 128, unfaded, becomes 100.
    const __m256i c = div255x16(_mm256_mullo_epi16(p, k));
    return _mm256_or_si256(_mm256_and_si256(c, colour), _mm256_andnot_si256(colour, k));
}

// Two pixels' channels a lane each mixed by weights w (0..256 toward b).
WIDE __m256i mixed_by(__m256i a, __m256i b, __m256i w, __m256i full) {
    // The weights add up to 256, so the sum is at most 255 * 256 = 65280 and fits an unsigned
    // lane; hence the logical shift. Mixing 100 and 200 by 64 gives 32000 >> 8 = 125.
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(full, w)), _mm256_mullo_epi16(b, w)), 8);
}

#undef WIDE

__attribute__((target("avx2"))) int over_row_wide(const Pixel* src, bool mirrored, unsigned alpha, Pixel tint,
                                                        Pixel* dst, int n) {
    // Lane 0 takes pixel 7 and lane 7 takes pixel 0, which turns a group of eight about.
    const __m256i back = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const Lay l = lay_of(alpha, tint);
    int x = 0;
    // Mirrored, a group is loaded from its lowest address and then reversed: at x = 8 it reads
    // src[-15] to src[-8] and puts src[-8] first.
    for (; x + 8 <= n; x += 8)
        lay8(mirrored ? _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src - x - 7)), back)
                      : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)),
             dst + x, l);
    // For n = 21 this is 16, and the last five pixels are the caller's.
    return x;
}

__attribute__((target("avx2"))) int mix_row_wide(const uint32_t* a, const uint32_t* b, unsigned w, unsigned alpha,
                                                      Pixel tint, Pixel* dst, int n) {
    const __m256i zero = _mm256_setzero_si256();
    // w = 0 gives a back exactly and w = 256 gives b, since the pair adds up to the 256 that the
    // shift by 8 divides by.
    const __m256i w0 = _mm256_set1_epi16(short(256 - w)), w1 = _mm256_set1_epi16(short(w));
    const Lay l = lay_of(alpha, tint);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        const __m256i seen = _mm256_srli_epi32(_mm256_or_si256(pa, pb), 24);
        // Where both rows are clear the mix is clear too. One visible sample in either row is
        // enough to go on.
        if (_mm256_testz_si256(seen, seen)) continue;
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pa, zero), w0),
                                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(pb, zero), w1)),
                                             8);
        const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pa, zero), w0),
                                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(pb, zero), w1)),
                                             8);
        // Tint and fade apply to the mixed pixel, not to the two samples, and a mix that rounds to
        // clear is still skipped in there.
        lay8(_mm256_packus_epi16(lo, hi), dst + x, l);
    }
    return x;
}

__attribute__((target("avx2"))) int fill_row_wide(Pixel* row, int n, Pixel pre, unsigned keep) {
    const __m256i zero = _mm256_setzero_si256(), left = _mm256_set1_epi16(short(keep));
    const __m256i add = pixel_lanes(pre);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(row + x);
        const __m256i d = _mm256_loadu_si256(p);
        // With keep at 127 and a share of 100, a channel at 200 becomes 99 + 100 = 199. A sum
        // above 255 is held at 255 by the packing below.
        const __m256i lo = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), left)), add);
        const __m256i hi = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), left)), add);
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return x;
}

__attribute__((target("avx2"))) int layer_row_wide(const Pixel* src, bool mirrored, Pixel* dst, int n) {
    const __m256i zero = _mm256_setzero_si256(), back = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i s =
            mirrored ? _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src - x - 7)), back)
                     : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        __m256i* dp = reinterpret_cast<__m256i*>(dst + x);
        const __m256i d = _mm256_loadu_si256(dp);
        // The source's colours already carry their opacity, so only dst is multiplied, by what the
        // source's alpha leaves.
        const Leaves k = leaves(s);
        const __m256i lo = div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), k.lo));
        const __m256i hi = div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), k.hi));
        // The add saturates, so a source colour brighter than its alpha allows stops at 255
        // instead of wrapping round to dark.
        _mm256_storeu_si256(dp, _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi)));
    }
    return x;
}

__attribute__((target("avx2"))) int weight_row_wide(const Pixel* src, Pixel* dst, int n, unsigned alpha) {
    const __m256i zero = _mm256_setzero_si256(), fade = _mm256_set1_epi16(short(alpha));
    const __m256i colour = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        // Each group is read whole before its result is stored, so src and dst may be the same
        // row.
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_packus_epi16(weigh_half(_mm256_unpacklo_epi8(p, zero), fade, colour),
                                                weigh_half(_mm256_unpackhi_epi8(p, zero), fade, colour)));
    }
    return x;
}

__attribute__((target("avx2"))) int under_row_wide(Pixel* row, int n, Pixel pre) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i add = pixel_lanes(pre);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(row + x);
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i lo = _mm256_unpacklo_epi8(d, zero), hi = _mm256_unpackhi_epi8(d, zero);
        // The row is the upper layer here, so its own alpha decides how much of `pre` shows: at
        // alpha 200 an opaque `pre` adds 55, which makes 255.
        const Leaves k = leaves(d);
        const __m256i ulo = div255x16(_mm256_mullo_epi16(add, k.lo));
        const __m256i uhi = div255x16(_mm256_mullo_epi16(add, k.hi));
        _mm256_storeu_si256(p, _mm256_packus_epi16(_mm256_add_epi16(lo, ulo), _mm256_add_epi16(hi, uhi)));
    }
    return x;
}

// Eight taps a step: each output pixel is two source pixels mixed by its weight (0..256
// toward the second), each channel (a (256 - w) + b w) >> 8 as the narrow loop sums it.
__attribute__((target("avx2"))) int spread_row_wide(const Pixel* src, int width, const int32_t* first,
                                                    const int32_t* second, const uint16_t* weight, int shown_x0,
                                                    int shown_x1, uint32_t* out, int n, uint32_t& seen) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(256);
    // Gathers the bits of every group written, and is folded into `seen` once after the loop.
    // Groups skipped as empty add nothing.
    __m256i shown = zero;
    const int* base = reinterpret_cast<const int*>(src);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        // The taps run one way, so the outer two bound the group's samples.
        const int lo = std::min(first[x], first[x + 7]), hi = std::max(second[x], second[x + 7]);
        // hi is the last pixel sampled while shown_x1 is one past the last shown, hence < on one
        // side and >= on the other.
        if (hi < shown_x0 || lo >= shown_x1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), zero);
            continue;
        }
        const __m256i i0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + x));
        const __m256i i1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + x));
        __m256i p0, p1;
        // Eight pixels are loaded from lo on, so they must end inside the row: with a width of 100
        // and lo at 95 the group goes to the gather instead, which reads only the pixels named.
        if (hi - lo < 8 && lo + 8 <= width) {
            // An enlarged picture: the group's samples lie within eight neighbours.
            const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + lo));
            const __m256i at = _mm256_set1_epi32(lo);
            p0 = _mm256_permutevar8x32_epi32(near, _mm256_sub_epi32(i0, at));
            p1 = _mm256_permutevar8x32_epi32(near, _mm256_sub_epi32(i1, at));
        } else {
            p0 = _mm256_i32gather_epi32(base, i0, 4);
            p1 = _mm256_i32gather_epi32(base, i1, 4);
        }
        // Each weight in the four lanes of its pixel, as unpacking lays the pixels out:
        // 0, 1 | 4, 5 low and 2, 3 | 6, 7 high.
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + x));
        // Doubling the 16-bit weights here and the 32-bit pairs below gives four copies of each,
        // one per channel.
        const __m128i w01_23 = _mm_unpacklo_epi16(w, w), w45_67 = _mm_unpackhi_epi16(w, w);
        const __m256i wlo = _mm256_set_m128i(_mm_unpacklo_epi32(w45_67, w45_67), _mm_unpacklo_epi32(w01_23, w01_23));
        const __m256i whi = _mm256_set_m128i(_mm_unpackhi_epi32(w45_67, w45_67), _mm_unpackhi_epi32(w01_23, w01_23));
        const __m256i lo16 = mixed_by(_mm256_unpacklo_epi8(p0, zero), _mm256_unpacklo_epi8(p1, zero), wlo, full);
        const __m256i hi16 = mixed_by(_mm256_unpackhi_epi8(p0, zero), _mm256_unpackhi_epi8(p1, zero), whi, full);
        const __m256i px = _mm256_packus_epi16(lo16, hi16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), px);
        shown = _mm256_or_si256(shown, px);
    }
    // The aligned store needs a 32-byte boundary, which a plain array need not have.
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), shown);
    // Added to what `seen` already holds, so the caller sets its starting value and can gather
    // over several calls.
    for (const uint32_t v : lanes) seen |= v;
    return x;
}

}  // namespace

int WideBlend::under_row(Pixel* row, int n, Pixel pre) { return available() ? under_row_wide(row, n, pre) : 0; }

int WideBlend::spread_row(const Pixel* src, int width, const int32_t* first, const int32_t* second,
                          const uint16_t* weight, int shown_x0, int shown_x1, uint32_t* out, int n, uint32_t& seen) {
    return available() ? spread_row_wide(src, width, first, second, weight, shown_x0, shown_x1, out, n, seen) : 0;
}

int WideBlend::weight_row(const Pixel* src, Pixel* dst, int n, unsigned alpha) {
    return available() ? weight_row_wide(src, dst, n, alpha) : 0;
}

int WideBlend::over_row(const Pixel* src, bool mirrored, unsigned alpha, Pixel tint, Pixel* dst, int n) { return available() ? over_row_wide(src, mirrored, alpha, tint, dst, n) : 0; }

int WideBlend::mix_row(const uint32_t* a, const uint32_t* b, unsigned w, unsigned alpha, Pixel tint, Pixel* dst, int n) {
    return available() ? mix_row_wide(a, b, w, alpha, tint, dst, n) : 0;
}

int WideBlend::fill_row(Pixel* row, int n, Pixel pre, unsigned keep) { return available() ? fill_row_wide(row, n, pre, keep) : 0; }

int WideBlend::layer_row(const Pixel* src, bool mirrored, Pixel* dst, int n) {
    return available() ? layer_row_wide(src, mirrored, dst, n) : 0;
}

namespace {
// One switch for the whole program, read again on each call, so a change takes effect from the
// next row.
bool g_used = true;
// Asked once, as the program starts: every row asks again whether to take the wide loops.
const bool g_has_avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
}  // namespace

void WideBlend::use(bool on) { g_used = on; }

// Until start-up has set g_has_avx2 it reads as false, so a call made that early leaves its row to
// the caller.
bool WideBlend::available() { return g_has_avx2 && g_used; }
#else
void WideBlend::use(bool) {}
bool WideBlend::available() { return false; }
// Zero pixels done means the caller starts at the row's first pixel; the stubs leave dst and
// `seen` untouched.
int WideBlend::over_row(const Pixel*, bool, unsigned, Pixel, Pixel*, int) { return 0; }
int WideBlend::mix_row(const uint32_t*, const uint32_t*, unsigned, unsigned, Pixel, Pixel*, int) { return 0; }
int WideBlend::fill_row(Pixel*, int, Pixel, unsigned) { return 0; }
int WideBlend::layer_row(const Pixel*, bool, Pixel*, int) { return 0; }
int WideBlend::weight_row(const Pixel*, Pixel*, int, unsigned) { return 0; }
int WideBlend::under_row(Pixel*, int, Pixel) { return 0; }
int WideBlend::spread_row(const Pixel*, int, const int32_t*, const int32_t*, const uint16_t*, int, int, uint32_t*, int,
                          uint32_t&) {
    return 0;
}
#endif

}  // namespace engine
