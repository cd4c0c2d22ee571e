/*
 * Turns a snapshot of placed players into cumulative slot bitmaps along each axis, then answers a
 * square query by combining four of those rows. within() reads what the last build() left, so
 * later moves are not seen until the next one.
 */
#include "net/sight_windows.hpp"

#include <algorithm>

namespace tavri {

void SightWindows::build(std::span<const Placed> placed, size_t words) {
    words_ = words;
    placed_.assign(placed.begin(), placed.end());
    build_axis(x_, true);
    build_axis(y_, false);
}

void SightWindows::build_axis(Axis& axis, bool x) {
    const auto coord = [x](const Placed& p) { return x ? p.tile.x : p.tile.y; };
    std::sort(placed_.begin(), placed_.end(), [&](const Placed& a, const Placed& b) { return coord(a) < coord(b); });
    axis.at.clear();
    axis.upto.assign(words_, 0);
    for (size_t i = 0; i < placed_.size();) {
        const int32_t c = coord(placed_[i]);
        axis.at.push_back(c);
        const size_t from = axis.upto.size() - words_;
        axis.upto.resize(axis.upto.size() + words_);
        // Taken only after the resize, which may move the storage. The row starts as a copy of the
        // one before it.
        uint64_t* row = axis.upto.data() + from + words_;
        std::copy_n(axis.upto.data() + from, words_, row);
        for (; i < placed_.size() && coord(placed_[i]) == c; ++i) row[placed_[i].slot >> 6] |= uint64_t{1} << (placed_[i].slot & 63);
    }
}

const uint64_t* SightWindows::band_end(const Axis& axis, int64_t last) const {
    const auto n = static_cast<size_t>(std::upper_bound(axis.at.begin(), axis.at.end(), last) - axis.at.begin());
    return axis.upto.data() + n * words_;
}

void SightWindows::within(Tile t, int radius, uint64_t* out) const {
    const uint64_t* x_hi = band_end(x_, int64_t{t.x} + radius);
    // Ends one short of the square: for x 10 and radius 2, everyone up to 12 less everyone up to 7
    // leaves 8 to 12.
    const uint64_t* x_lo = band_end(x_, int64_t{t.x} - radius - 1);
    const uint64_t* y_hi = band_end(y_, int64_t{t.y} + radius);
    const uint64_t* y_lo = band_end(y_, int64_t{t.y} - radius - 1);
    for (size_t w = 0; w < words_; ++w) out[w] = (x_hi[w] ^ x_lo[w]) & (y_hi[w] ^ y_lo[w]);
}

}  // namespace tavri
