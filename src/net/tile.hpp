#pragma once
// A map cell as it travels on the wire: a pair of whole numbers.
#include <algorithm>
#include <cstdint>

namespace tavri {

// One cell of the map grid. Cells whose x lies below -900 mean "no tile".
struct Tile {
    int32_t x = -999;
    int32_t y = -999;

    bool is_none() const { return x < -900; }
    friend bool operator==(const Tile&, const Tile&) = default;
};

inline constexpr Tile NO_TILE{-999, -999};

// The larger of the two coordinate differences, in 64 bits so that tiles far apart do not
// wrap: how far apart two tiles are for sight and reach.
inline int64_t chebyshev(Tile a, Tile b) {
    const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y;
    return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}

}  // namespace tavri
