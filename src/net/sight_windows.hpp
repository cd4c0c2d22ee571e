#pragma once
// Who stands within a square around a tile, as a row of player slots.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/tile.hpp"

namespace tavri {

// The players standing within `radius` tiles (Chebyshev) of a tile, as bits by slot, for
// many tiles in one tick. A crowd at the start tile puts hundreds in each mover's cells,
// and testing each of them for each mover cost the product of the two. Instead each axis
// keeps, for every column (row) anyone stands in, the bits of all who stand at or before
// it; as everyone stands in one column only, those between two columns are the two rows
// exclusive-or'ed, and those in the square are the columns' band and the rows' band
// and'ed: a few word operations per 64 players, whoever stands where.
class SightWindows {
public:
    struct Placed {
        Tile tile;
        uint32_t slot;
    };
    // Rows `words` long; every slot must lie below words * 64.
    void build(std::span<const Placed> placed, size_t words);
    // Writes into `out` (words() long) the bits of those within `radius` of `t`.
    void within(Tile t, int radius, uint64_t* out) const;
    size_t words() const { return words_; }

private:
    struct Axis {
        std::vector<int32_t> at;      // the columns (rows) anyone stands in, rising
        std::vector<uint64_t> upto;   // row 0 empty, row i + 1: all in at[0..i]
    };
    // The row of all who stand at or before `last` on the axis.
    const uint64_t* band_end(const Axis& axis, int64_t last) const;
    void build_axis(Axis& axis, bool x);

    size_t words_ = 0;
    std::vector<Placed> placed_;
    Axis x_, y_;
};

}  // namespace tavri
