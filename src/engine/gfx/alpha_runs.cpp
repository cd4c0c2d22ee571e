/*
 * Sorts the pixels of a row by opacity and joins equal neighbours into runs, kept after the first
 * request. row() builds the basic runs, even_row() cuts the drawn ones further from those, and
 * shown() uses them to trim a range of columns without reading pixels again.
 */
#include "engine/gfx/alpha_runs.hpp"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {
// Opacity 255 is opaque and 1 to 254 is mixed. At opacity 0 the colour decides: black is empty,
// anything else is clear.
AlphaRuns::Kind kind_of(Pixel p) {
    if (p.a == 255) return AlphaRuns::opaque;
    if (p.a != 0) return AlphaRuns::mixed;
    return p.r == 0 && p.g == 0 && p.b == 0 ? AlphaRuns::empty : AlphaRuns::clear;
}
// A run [x0, x1) of kind k cut where one pixel repeats long enough.
void split_even(const Pixel* px, int x0, int x1, AlphaRuns::Kind k, std::vector<AlphaRuns::Run>& runs) {
    int open = x0;  // where the translucent run still to be pushed starts
    for (int i = x0; i < x1;) {
        int j = i + 1;
        while (j < x1 && px[j] == px[i]) ++j;
        // In a run from 0 to 40 where pixels 5 to 24 are equal, the 20 equal ones pass EVEN (16),
        // giving 0 to 5, an even 5 to 25, and 25 to 40. Shorter repeats stay in the open run.
        if (j - i >= AlphaRuns::EVEN) {
            if (i > open) runs.push_back({open, i, k});
            runs.push_back({i, j, k, true});
            open = j;
        }
        i = j;
    }
    if (x1 > open) runs.push_back({open, x1, k});
}
}  // namespace

const std::vector<AlphaRuns::Run>& AlphaRuns::row(int y) const {
    std::vector<Run>& runs = rows_[size_t(y)];
    if (!runs.empty() || img_.width() <= 0) return runs;
    const Pixel* px = img_.row(y);
    for (int x = 0; x < img_.width();) {
        const Kind k = kind_of(px[x]);
        int e = x + 1;
        while (e < img_.width() && kind_of(px[e]) == k) ++e;
        runs.push_back({x, e, k});
        x = e;
    }
    return runs;
}

const std::vector<AlphaRuns::Run>& AlphaRuns::even_row(int y) const {
    if (even_rows_.empty()) even_rows_.resize(rows_.size());
    std::vector<Run>& runs = even_rows_[size_t(y)];
    if (!runs.empty()) return runs;
    const Pixel* px = img_.row(y);
    for (const Run& r : row(y))
        if (r.kind == mixed || r.kind == opaque)
            split_even(px, r.x0, r.x1, r.kind, runs);
        else
            runs.push_back(r);
    return runs;
}

const AlphaRuns::Run* AlphaRuns::at(const std::vector<Run>& runs, int x) {
    // Most pictures are laid whole, from their first column.
    if (x < runs.front().x1) return &runs.front();
    // Finds the first run ending after x; runs ending at 10 and 20 give the second for x 10, as
    // ends are exclusive. The list must not be empty.
    auto r = std::upper_bound(runs.begin(), runs.end(), x, [](int v, const Run& run) { return v < run.x1; });
    return r == runs.end() ? &runs.back() : &*r;
}

AlphaRuns::Extent AlphaRuns::shown(int y, int x0, int x1, bool colour_counts) const {
    if (x0 >= x1 || img_.width() <= 0) return {x0, x0};
    auto hidden = [&](const Run& r) { return r.kind == empty || (r.kind == clear && !colour_counts); };
    // Neighbouring runs differ in kind, so few are passed over.
    const std::vector<Run>& runs = row(y);
    const Run* const first = runs.data();
    ptrdiff_t a = at(runs, x0) - first, b = at(runs, x1 - 1) - first;
    while (a <= b && hidden(first[a])) ++a;
    while (b >= a && hidden(first[b])) --b;
    if (a > b) return {x0, x0};
    // The outer runs may reach past the range asked for, so the result is cut back to it.
    return {std::max(x0, first[a].x0), std::min(x1, first[b].x1)};
}

}  // namespace engine
