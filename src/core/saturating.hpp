#pragma once
// Overflow-free integer arithmetic for values that come from saves, peers and tables:
// gold, experience, platinum and times saturate at the int64 range instead of wrapping.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavri {

inline int64_t sat_add(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

inline int64_t sat_sub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

inline int64_t sat_mul(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return r;
}

// Narrows to int after limiting to [lo, hi].
inline int clamp_to_int(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

// Whole-number part of a finite real, saturated to int64; NaN gives 0.
inline int64_t trunc_to_i64(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Nearest whole number, halves away from zero, saturated.
inline int64_t round_half_away(double v) {
    return trunc_to_i64(std::round(v));
}

}  // namespace tavri
