#pragma once
// Internal to the gfx folder: the clear of a software canvas' frame, done only where it
// shows. Most of a frame is covered whole by pictures copied without blending (the ground,
// the solid panels of the head-up display); clearing those pixels first was wasted, and
// the renderer's clear sends the whole frame out of the processor's cache on its way.
// The frame is cut into squares; each keeps the clear it is owed until something is
// about to draw there, and is then filled with the clear colour, unless that drawing
// replaces every pixel of it. What no drawing reached is filled when the frame is read
// or shown.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gfx/image.hpp"

namespace engine {

class OwedClear {
public:
    static constexpr int TILE = 16;  // pixels a side
    // A square that a drawn layer leaves as it is, replaces whole, or blends into.
    enum Reach : uint8_t { untouched, replaced, blended };

    // The frame (pixels, `pitch` pixels a row) is owed a clear to `colour` all over.
    void owe(Pixel* pixels, int pitch, int width, int height, Pixel colour);
    // Nothing is owed any more: something else has drawn the whole frame.
    void forget() { left_ = 0; }
    bool owed() const { return left_ > 0; }

    // Whether any pixel of x0..x1, y0..y1 is still owed.
    bool owes(int x0, int y0, int x1, int y1);
    // Before drawing that may reach the pixels x0..x1, y0..y1 (end exclusive).
    void settle(int x0, int y0, int x1, int y1);
    // Before a copy that replaces every pixel of x0..x1, y0..y1: squares inside it owe
    // nothing any more; of those it only partly covers, the pixels it replaces are
    // struck from what they owe (neighbouring copies often cover a square between them).
    void replace(int x0, int y0, int x1, int y1);
    // Before a copy over x0..x1, y0..y1 that replaces the pixels where it is opaque and
    // leaves the rest showing: `opaque(x0, y0, x1, y1)` tells whether it is so over a
    // part of it. Each square still owed where it is owes nothing more there, as after
    // `replace`; the others stay owed, for a `settle` to clear.
    void cover(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int, int)>& opaque);
    // Before laying a layer of the frame's size, inside the clip x0..x1, y0..y1, whose
    // squares reach the frame as `reach` says (TILE squares, row by row).
    void lay(const std::vector<Reach>& reach, int x0, int y0, int x1, int y1);
    // Everything still owed is cleared.
    void settle_all();

    // How a picture of a layer reaches each square (for `lay`).
    static std::vector<Reach> reach_of(const class AlphaRuns& runs, int width, int height);

private:
    int cols_ = 0, rows_ = 0, width_ = 0, height_ = 0, pitch_ = 0;
    Pixel* pixels_ = nullptr;
    Pixel colour_{};
    // Per square: nothing owed, the whole square, or only the pixels its `parts_` leave.
    enum Owes : uint8_t { nothing, whole, part };
    std::vector<uint8_t> owed_;
    // Per square, a row a number: the columns that copies replaced since it was owed.
    std::vector<uint16_t> parts_;
    int left_ = 0;
    // Whether a square's replaced columns now cover it whole.
    bool covered(int tx, int ty) const;
    void clear_square(int tx, int ty);
    // The pixels of x0..x1, y0..y1 in square (tx, ty) replaced: all of it when `inside`.
    void replace_in(int tx, int ty, bool inside, int x0, int y0, int x1, int y1);
    // Each square still owed that meets x0..x1, y0..y1, and whether it lies inside whole.
    template <typename Each>
    void each_owed(int x0, int y0, int x1, int y1, Each each);
    void clear_span(int tx0, int tx1, int ty);
    // The squares still owed from tx0 up to tx1 of a row of them.
    void settle_row(int tx0, int tx1, int ty);
};

}  // namespace engine
