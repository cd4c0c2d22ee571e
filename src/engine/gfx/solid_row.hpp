#pragma once
// Internal to the gfx folder: a row of pixels set to one colour. A plain loop over them is
// not vectorised at the optimisation level we build with, and the frame's owed clear and
// opaque fills would spend a store a pixel there.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/gfx/image.hpp"

namespace engine {

inline void solid_row(Pixel* row, int n, Pixel colour) {
    int x = 0;
#if defined(__SSE2__)
    int word;
    std::memcpy(&word, &colour, sizeof word);
    const __m128i four = _mm_set1_epi32(word);
    for (; x + 8 <= n; x += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 4), four);
    }
    for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
#endif
    for (; x < n; ++x) row[x] = colour;
}

}  // namespace engine
