/*
 * Places four cut lines along each axis, in the source and in the destination, and pairs up the
 * nine cells between them. Margins are first fitted to the source, then scaled and fitted to the
 * destination.
 */
#include "engine/gfx/nine_slice.hpp"

#include <cmath>

namespace engine {

namespace {
// Fits two end slices (scaled for drawing) into a span; returns the drawn sizes.
void fit(float a, float b, float span, float& da, float& db) {
    // Ends of 30 and 10 in a span of 20 give k = 0.5, so 15 and 5.
    if (a + b > span && a + b > 0) {
        float k = span / (a + b);
        da = a * k, db = b * k;
    } else {
        da = a, db = b;
    }
}
}  // namespace

std::array<NineSlice::Piece, 9> NineSlice::cut(Vec2 src_size, const Rect& d, const Margins& m, float scale) {
    // Source cuts may not cross each other either.
    float sl = std::max(0.f, m.left), sr = std::max(0.f, m.right), st = std::max(0.f, m.top),
          sb = std::max(0.f, m.bottom);
    if (sl + sr > src_size.x) fit(sl, sr, src_size.x, sl, sr);
    if (st + sb > src_size.y) fit(st, sb, src_size.y, st, sb);
    float dl, dr, dt, db;
    fit(sl * scale, sr * scale, std::max(0.f, d.w), dl, dr);
    fit(st * scale, sb * scale, std::max(0.f, d.h), dt, db);
    // Edges are rounded, not sizes, so neighbouring pieces share the very same edge.
    float xs[4] = {std::round(d.x), std::round(d.x + dl), std::round(d.x + d.w - dr), std::round(d.x + d.w)};
    float ys[4] = {std::round(d.y), std::round(d.y + dt), std::round(d.y + d.h - db), std::round(d.y + d.h)};
    // Keeps the middle piece from getting a negative size when the cuts cross.
    if (xs[2] < xs[1]) xs[2] = xs[1];
    if (ys[2] < ys[1]) ys[2] = ys[1];
    float sx[4] = {0, sl, src_size.x - sr, src_size.x};
    float sy[4] = {0, st, src_size.y - sb, src_size.y};
    std::array<Piece, 9> out;
    // Row by row, so the centre is piece 4.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[size_t(row * 3 + col)] = {Rect{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                                          Rect{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]}};
    return out;
}

}  // namespace engine
