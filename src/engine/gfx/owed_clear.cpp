/*
 * Records a clear square by square and carries it out late. owe() marks the whole frame and keeps
 * the pixel pointer, so that memory must outlive the debt. Later calls walk the squares an area
 * touches and either fill them through clear_span or strike them off through replace_in, while lay
 * chooses between filling and striking off for each square. left_ is the number of squares still
 * owed, and once it is zero the walks end early.
 */
#include "engine/gfx/owed_clear.hpp"

#include <algorithm>

#include "engine/gfx/alpha_runs.hpp"
#include "engine/gfx/solid_row.hpp"

namespace engine {

void OwedClear::owe(Pixel* pixels, int pitch, int width, int height, Pixel colour) {
    pixels_ = pixels, pitch_ = pitch, width_ = width, height_ = height;
    colour_ = colour;
    // Rounded up: a frame 100 wide has 7 columns of squares, the last only 4 pixels wide.
    cols_ = (width + TILE - 1) / TILE, rows_ = (height + TILE - 1) / TILE;
    owed_.assign(size_t(cols_) * size_t(rows_), whole);
    // Old bits may remain here; replace_in zeroes a square's rows when it first becomes `part`.
    parts_.resize(owed_.size() * TILE);
    left_ = cols_ * rows_;
}

// Fills what squares tx0 up to tx1 of row ty still owe, then marks them as owing nothing.
void OwedClear::clear_span(int tx0, int tx1, int ty) {
    const int y0 = ty * TILE, y1 = std::min(height_, y0 + TILE);
    uint8_t* o = owed_.data() + size_t(ty) * size_t(cols_);
    auto fill = [&](int y, int x0, int x1) {
        solid_row(pixels_ + size_t(y) * size_t(pitch_) + x0, x1 - x0, colour_);
    };
    for (int tx = tx0; tx < tx1;) {
        if (o[tx] == part) {
            // Only the columns no copy replaced, a stretch at a time.
            const int x0 = tx * TILE, cols = std::min(TILE, width_ - x0);
            const uint16_t* rows = parts_.data() + (size_t(ty) * size_t(cols_) + size_t(tx)) * TILE;
            // One bit for each column inside the frame: 0xF for an edge square 4 wide, so no fill
            // runs past the frame.
            const uint32_t all = (1u << cols) - 1;
            // With columns 4 to 7 replaced (0x00F0) in a full square, left is 0xFF0F: the first
            // stretch is from 0, n 4, the second from 8, n 8.
            for (int y = y0; y < y1; ++y)
                for (uint32_t left = ~uint32_t(rows[y - y0]) & all; left;) {
                    // The bits above the square's are clear in `left`, so a stretch ends.
                    const int from = __builtin_ctz(left), n = __builtin_ctz(~left >> from);
                    fill(y, x0 + from, x0 + from + n);
                    left &= ~(((1u << n) - 1) << from);
                }
            ++tx;
            continue;
        }
        const int from = tx;
        while (tx < tx1 && o[tx] == whole) ++tx;
        // Neither `part` nor `whole`: a square owing nothing has to be stepped over, or the loop
        // would not advance.
        if (tx == from) {
            ++tx;
            continue;
        }
        for (int y = y0; y < y1; ++y) fill(y, from * TILE, std::min(width_, tx * TILE));
    }
    // The count goes down before the mark is wiped, and only for squares that owed something.
    for (int tx = tx0; tx < tx1; ++tx) left_ -= o[tx] != nothing, o[tx] = nothing;
}

bool OwedClear::covered(int tx, int ty) const {
    // Squares at the right and bottom edges need only the columns and rows within the frame;
    // without this they could never count as covered.
    const int cols = std::min(TILE, width_ - tx * TILE), rows = std::min(TILE, height_ - ty * TILE);
    const uint32_t all = (1u << cols) - 1;
    const uint16_t* r = parts_.data() + (size_t(ty) * size_t(cols_) + size_t(tx)) * TILE;
    for (int y = 0; y < rows; ++y)
        if ((r[y] & all) != all) return false;
    return true;
}

void OwedClear::clear_square(int tx, int ty) { clear_span(tx, tx + 1, ty); }

template <typename Each>
void OwedClear::each_owed(int x0, int y0, int x1, int y1, Each each) {
    // forget() zeroes left_ but leaves the marks in owed_, so they mean nothing until this test
    // has passed.
    if (left_ <= 0) return;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) return;
    // The end is rounded up to take in a square that is only touched: x1 = 33 gives tx1 = 3, so
    // squares 0 to 2.
    const int tx1 = (x1 + TILE - 1) / TILE, ty1 = (y1 + TILE - 1) / TILE;
    for (int ty = y0 / TILE; ty < ty1; ++ty) {
        // A square at the frame's edge counts whole where the area reaches that edge.
        const bool rows_in = ty * TILE >= y0 && std::min(height_, (ty + 1) * TILE) <= y1;
        for (int tx = x0 / TILE; tx < tx1; ++tx)
            if (owed_[size_t(ty) * size_t(cols_) + size_t(tx)])
                each(tx, ty, rows_in && tx * TILE >= x0 && std::min(width_, (tx + 1) * TILE) <= x1);
    }
}

bool OwedClear::owes(int x0, int y0, int x1, int y1) {
    bool any = false;
    each_owed(x0, y0, x1, y1, [&](int, int, bool) { any = true; });
    return any;
}

void OwedClear::settle_row(int tx0, int tx1, int ty) {
    // Neighbouring squares still owed are cleared as one span: rows of 16 pixels at a
    // time fill at a fraction of the speed of long ones.
    const uint8_t* o = owed_.data() + size_t(ty) * size_t(cols_);
    for (int tx = tx0; tx < tx1;) {
        if (!o[tx]) {
            ++tx;
            continue;
        }
        const int from = tx;
        while (tx < tx1 && o[tx]) ++tx;
        clear_span(from, tx, ty);
    }
}

void OwedClear::settle(int x0, int y0, int x1, int y1) {
    if (left_ <= 0) return;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) return;
    const int tx0 = x0 / TILE, tx1 = (x1 + TILE - 1) / TILE, ty1 = (y1 + TILE - 1) / TILE;
    for (int ty = y0 / TILE; ty < ty1 && left_ > 0; ++ty) settle_row(tx0, tx1, ty);
}

void OwedClear::replace_in(int tx, int ty, bool inside, int x0, int y0, int x1, int y1) {
    const size_t i = size_t(ty) * size_t(cols_) + size_t(tx);
    if (!inside) {
        uint16_t* rows = parts_.data() + i * TILE;
        // The first partial copy over a square starts from no replaced columns; later ones add to
        // them.
        if (owed_[i] == whole) std::fill_n(rows, TILE, uint16_t(0)), owed_[i] = part;
        const int sx = tx * TILE, sy = ty * TILE;
        const int a = std::max(x0, sx) - sx, b = std::min(x1, sx + TILE) - sx;
        // Columns a up to b: a copy over x 20 to 28 in the square at 16 has a = 4 and b = 12,
        // which gives 0x0FF0. At b = 16 the shift still fits, as it is done in 32 bits.
        const auto bits = uint16_t(((1u << b) - 1) & ~((1u << a) - 1));
        for (int y = std::max(y0, sy); y < std::min(y1, sy + TILE); ++y) rows[y - sy] |= bits;
        // Several partial copies can cover a square together; until they do, it stays owed as
        // `part`.
        if (!covered(tx, ty)) return;
    }
    // each_owed passes on only squares still owed, so none is counted down twice.
    owed_[i] = nothing, --left_;
}

void OwedClear::replace(int x0, int y0, int x1, int y1) {
    each_owed(x0, y0, x1, y1, [&](int tx, int ty, bool inside) { replace_in(tx, ty, inside, x0, y0, x1, y1); });
}

void OwedClear::cover(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int, int)>& opaque) {
    // Clipped here as well as in each_owed, because the parts passed to `opaque` are worked out
    // from these values and must lie within the frame.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    // Each square is asked about its own part of the copy alone.
    each_owed(x0, y0, x1, y1, [&](int tx, int ty, bool inside) {
        const int a = std::max(x0, tx * TILE), b = std::min(x1, (tx + 1) * TILE);
        const int c = std::max(y0, ty * TILE), d = std::min(y1, (ty + 1) * TILE);
        if (opaque(a, c, b, d)) replace_in(tx, ty, inside, x0, y0, x1, y1);
    });
}

void OwedClear::lay(const std::vector<Reach>& reach, int x0, int y0, int x1, int y1) {
    // A list with another number of squares cannot be matched to this frame, so the whole area is
    // cleared instead.
    if (reach.size() != owed_.size()) return settle(x0, y0, x1, y1);
    each_owed(x0, y0, x1, y1, [&](int tx, int ty, bool inside) {
        const size_t i = size_t(ty) * size_t(cols_) + size_t(tx);
        // The layer shows the frame unchanged here, so the square goes on owing its clear.
        if (reach[i] == untouched) return;
        // Cut by the clip, the part outside keeps what was there: it must be cleared.
        if (reach[i] == replaced && inside)
            owed_[i] = nothing, --left_;
        else
            clear_square(tx, ty);
    });
}

void OwedClear::settle_all() {
    for (int ty = 0; ty < rows_ && left_ > 0; ++ty) settle_row(0, cols_, ty);
}

std::vector<OwedClear::Reach> OwedClear::reach_of(const AlphaRuns& runs, int width, int height) {
    const int cols = (width + TILE - 1) / TILE, rows = (height + TILE - 1) / TILE;
    // Per square: whether any pixel is laid, and whether any is not replaced.
    std::vector<uint8_t> laid(size_t(cols) * size_t(rows), 0), kept(laid.size(), 0);
    for (int y = 0; y < height; ++y) {
        const size_t base = size_t(y / TILE) * size_t(cols);
        for (const AlphaRuns::Run& run : runs.row(y)) {
            // The layer blends only opaque and translucent runs; clear ones leave the frame.
            const bool lays = run.kind == AlphaRuns::opaque || run.kind == AlphaRuns::mixed;
            const bool whole = run.kind == AlphaRuns::opaque;
            // x1 is exclusive: a run from 10 to 32 marks squares 0 and 1, not 2.
            for (int tx = run.x0 / TILE; tx <= (run.x1 - 1) / TILE; ++tx) {
                if (lays) laid[base + size_t(tx)] = 1;
                // Clear runs count here too: a square with opaque and clear runs lets the frame
                // show through, so it ends as blended, not replaced.
                if (!whole) kept[base + size_t(tx)] = 1;
            }
        }
    }
    std::vector<Reach> out(laid.size(), untouched);
    for (size_t i = 0; i < out.size(); ++i)
        if (laid[i]) out[i] = kept[i] ? blended : replaced;
    return out;
}

}  // namespace engine
