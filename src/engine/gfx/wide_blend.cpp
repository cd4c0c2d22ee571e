#include "engine/gfx/wide_blend.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRI_WIDE 1
#endif

namespace engine {

#if TAVRI_WIDE
namespace {
#define WIDE __attribute__((target("avx2"), always_inline)) inline

// Sixteen 16-bit lanes of at most 255 * 255, divided by 255 and rounded down.
WIDE __m256i div255x16(__m256i v) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(short(0x8081))), 7);
}

// Each pixel's alpha in the four lanes of its channels.
WIDE __m256i alpha_lanes(__m256i p) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xFF), 0xFF); }

// Four pixels, one channel per lane: s (straight alpha) over d, s's weight faded.
WIDE __m256i over_half(__m256i s, __m256i d, bool fade, __m256i fading) {
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i colour = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i opaque = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    __m256i k = alpha_lanes(s);
    if (fade) k = div255x16(_mm256_mullo_epi16(k, fading));
    const __m256i src = _mm256_or_si256(_mm256_and_si256(s, colour), opaque);
    return _mm256_add_epi16(div255x16(_mm256_mullo_epi16(src, k)),
                            div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, k))));
}
#undef WIDE

__attribute__((target("avx2"))) int over_row_wide(const Pixel* src, bool mirrored, unsigned alpha, Pixel tint,
                                                        Pixel* dst, int n) {
    const __m256i zero = _mm256_setzero_si256(), back = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255, fade = alpha != 255;
    const __m256i tints = _mm256_set_epi16(255, tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r, 255, tint.b, tint.g,
                                           tint.r, 255, tint.b, tint.g, tint.r);
    const __m256i fading = _mm256_set1_epi16(short(alpha)), solid = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i s = mirrored
                        ? _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src - x - 7)), back)
                        : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i a = _mm256_srli_epi32(s, 24);
        if (_mm256_testz_si256(a, a)) continue;
        if (tinted)
            s = _mm256_packus_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), tints)),
                                    div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), tints)));
        __m256i* dp = reinterpret_cast<__m256i*>(dst + x);
        if (!fade && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, solid)) == -1) {
            _mm256_storeu_si256(dp, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(dp);
        const __m256i lo = over_half(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), fade, fading);
        const __m256i hi = over_half(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), fade, fading);
        _mm256_storeu_si256(dp, _mm256_packus_epi16(lo, hi));
    }
    return x;
}

__attribute__((target("avx2"))) int fill_row_wide(Pixel* row, int n, Pixel pre, unsigned keep) {
    const __m256i zero = _mm256_setzero_si256(), left = _mm256_set1_epi16(short(keep));
    const __m256i add = _mm256_set_epi16(pre.a, pre.b, pre.g, pre.r, pre.a, pre.b, pre.g, pre.r, pre.a, pre.b, pre.g,
                                         pre.r, pre.a, pre.b, pre.g, pre.r);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(row + x);
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i lo = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), left)), add);
        const __m256i hi = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), left)), add);
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return x;
}

__attribute__((target("avx2"))) int layer_row_wide(const Pixel* src, Pixel* dst, int n) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        __m256i* dp = reinterpret_cast<__m256i*>(dst + x);
        const __m256i d = _mm256_loadu_si256(dp);
        const __m256i lo = div255x16(_mm256_mullo_epi16(
            _mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alpha_lanes(_mm256_unpacklo_epi8(s, zero)))));
        const __m256i hi = div255x16(_mm256_mullo_epi16(
            _mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, alpha_lanes(_mm256_unpackhi_epi8(s, zero)))));
        _mm256_storeu_si256(dp, _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi)));
    }
    return x;
}

}  // namespace

int WideBlend::over_row(const Pixel* src, bool mirrored, unsigned alpha, Pixel tint, Pixel* dst, int n) { return available() ? over_row_wide(src, mirrored, alpha, tint, dst, n) : 0; }

int WideBlend::fill_row(Pixel* row, int n, Pixel pre, unsigned keep) { return available() ? fill_row_wide(row, n, pre, keep) : 0; }

int WideBlend::layer_row(const Pixel* src, Pixel* dst, int n) { return available() ? layer_row_wide(src, dst, n) : 0; }

bool WideBlend::available() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool WideBlend::available() { return false; }
int WideBlend::over_row(const Pixel*, bool, unsigned, Pixel, Pixel*, int) { return 0; }
int WideBlend::fill_row(Pixel*, int, Pixel, unsigned) { return 0; }
int WideBlend::layer_row(const Pixel*, Pixel*, int) { return 0; }
#endif

}  // namespace engine
