#pragma once
// A map cell as it travels on the wire: a pair of whole numbers.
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

}  // namespace tavri
