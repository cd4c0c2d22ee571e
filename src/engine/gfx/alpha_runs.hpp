#pragma once
// Internal to the gfx folder: each row of a picture cut into runs of clear, opaque and
// translucent pixels, worked out the first time the row is asked for. Most pictures drawn
// every frame are largely one or the other (sprites and icons in clear margins, cloud
// shadows over an empty sky, framed panels with solid middles): clear runs need no work
// at all and opaque ones, drawn at full strength, are plain copies.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/gfx/image.hpp"

namespace engine {

class AlphaRuns {
public:
    // Clear pixels are `empty` when their colour is nothing either: smooth sampling
    // mixes in the colour of clear neighbours, which then must be read.
    enum Kind : uint8_t { empty, clear, opaque, mixed };
    // Opaque and translucent runs cut where one pixel repeats at least EVEN times on end
    // (a veil's flat parts): such a run, faded or tinted, blends as a fill of its colour.
    static constexpr int EVEN = 16;
    struct Run {
        int x0, x1;  // end exclusive
        Kind kind;
        bool even = false;  // one pixel all along
    };
    // The picture must outlive this and stay as it is.
    explicit AlphaRuns(const Image& img) : img_(img), rows_(size_t(std::max(0, img.height()))) {}

    // The runs of row y, left to right, covering it whole.
    const std::vector<Run>& row(int y) const;
    // The same with its even stretches cut out, for drawing faded or tinted: worked out
    // apart, as most pictures are only ever copied or laid at full strength.
    const std::vector<Run>& even_row(int y) const;
    // The run of a row that holds column x (inside the picture).
    static const Run* at(const std::vector<Run>& row, int x);
    // The columns from x0 up to x1 of row y narrowed to the first and last pixel that is
    // not clear (with `colour_counts`, not empty); x0 == x1 when there is none.
    struct Extent {
        int x0, x1;
        bool empty() const { return x0 >= x1; }
    };
    Extent shown(int y, int x0, int x1, bool colour_counts) const;

private:
    const Image& img_;
    mutable std::vector<std::vector<Run>> rows_, even_rows_;  // empty until asked for
};

}  // namespace engine
