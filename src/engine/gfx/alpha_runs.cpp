#include "engine/gfx/alpha_runs.hpp"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {
AlphaRuns::Kind kind_of(Pixel p) {
    if (p.a == 255) return AlphaRuns::opaque;
    if (p.a != 0) return AlphaRuns::mixed;
    return p.r == 0 && p.g == 0 && p.b == 0 ? AlphaRuns::empty : AlphaRuns::clear;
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

const AlphaRuns::Run* AlphaRuns::at(const std::vector<Run>& runs, int x) {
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
    return {std::max(x0, first[a].x0), std::min(x1, first[b].x1)};
}

}  // namespace engine
