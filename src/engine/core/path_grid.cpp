#include "engine/core/path_grid.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Far beyond any map; keeps every cell index inside an int.
constexpr int64_t kMaxCells = int64_t{1} << 28;
// Stamps live in the top 29 bits of a mark.
constexpr uint32_t kMaxStamp = (1u << 29) - 1;

// Open-list order: lowest f first; among equal f the cell queued last comes first, which
// is usually the deepest one and so the one nearest the goal. Non-negative floats order
// like their bit patterns. The order depends on the grid and the query alone.
uint64_t open_key(float f) { return uint64_t{std::bit_cast<uint32_t>(f)}; }

}  // namespace

void PathGrid::set_region(CellRect r) {
    const int64_t cells = r.empty() ? 0 : int64_t{r.w} * r.h;
    if (cells <= 0 || cells > kMaxCells || int64_t{r.x} + r.w > INT32_MAX || int64_t{r.y} + r.h > INT32_MAX) {
        r = CellRect{};
    }
    std::vector<uint8_t> solid(static_cast<size_t>(r.empty() ? 0 : int64_t{r.w} * r.h), 0);
    std::vector<float> weight(solid.size(), 1.0f);
    if (!region_.empty() && !r.empty()) {
        const int x0 = std::max(r.x, region_.x), y0 = std::max(r.y, region_.y);
        const int64_t x1 = std::min<int64_t>(int64_t{r.x} + r.w, int64_t{region_.x} + region_.w);
        const int64_t y1 = std::min<int64_t>(int64_t{r.y} + r.h, int64_t{region_.y} + region_.h);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const size_t to = static_cast<size_t>(y - r.y) * r.w + (x - r.x);
                const size_t from = static_cast<size_t>(index({x, y}));
                solid[to] = solid_[from];
                weight[to] = weight_[from];
            }
        }
    }
    region_ = r;
    solid_ = std::move(solid);
    weight_ = std::move(weight);
    stride_ = r.empty() ? 0 : r.w + 2;
    const size_t framed = r.empty() ? 0 : static_cast<size_t>(r.w + 2) * (r.h + 2);
    cost_.assign(framed, -1.0f);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) refresh_cost({r.x + x, r.y + y});
    scratch_.assign(framed, Scratch{0, 0});
    stamp_ = 0;
}

void PathGrid::refresh_cost(Cell c) {
    const size_t i = static_cast<size_t>(index(c));
    cost_[static_cast<size_t>(padded(c))] = solid_[i] ? -1.0f : weight_[i];
}

bool PathGrid::is_solid(Cell c) const { return !in_region(c) || solid_[static_cast<size_t>(index(c))] != 0; }

void PathGrid::set_solid(Cell c, bool solid) {
    if (!in_region(c)) return;
    solid_[static_cast<size_t>(index(c))] = solid ? 1 : 0;
    refresh_cost(c);
}

void PathGrid::fill_solid(CellRect area, bool solid) {
    const int64_t x0 = std::max<int64_t>(area.x, region_.x);
    const int64_t y0 = std::max<int64_t>(area.y, region_.y);
    const int64_t x1 = std::min<int64_t>(int64_t{area.x} + std::max(area.w, 0), int64_t{region_.x} + region_.w);
    const int64_t y1 = std::min<int64_t>(int64_t{area.y} + std::max(area.h, 0), int64_t{region_.y} + region_.h);
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) set_solid({static_cast<int>(x), static_cast<int>(y)}, solid);
}

float PathGrid::weight(Cell c) const { return in_region(c) ? weight_[static_cast<size_t>(index(c))] : 0.0f; }

bool PathGrid::set_weight(Cell c, float w) {
    if (!in_region(c) || !std::isfinite(w) || w < 0) return false;
    weight_[static_cast<size_t>(index(c))] = w;
    refresh_cost(c);
    min_weight_ = std::min(min_weight_, w);
    return true;
}

double PathGrid::path_cost(const std::vector<Cell>& path) const {
    double sum = 0;
    for (size_t i = 1; i < path.size(); ++i) sum += weight(path[i]);
    return sum;
}

std::vector<Cell> PathGrid::find_path(Cell from, Cell to) const {
    expanded_ = 0;
    if (!in_region(from) || is_solid(to)) return {};
    if (from == to) return {from};

    if (++stamp_ > kMaxStamp) {
        // Wrapped: old marks could look current.
        for (auto& s : scratch_) s.mark = 0;
        stamp_ = 1;
    }
    const uint32_t seen = stamp_ << 3;
    const uint32_t closed = seen | 4u;
    const int S = stride_;
    const int start = padded(from), goal = padded(to);
    const int gx = goal % S, gy = goal / S;
    const float hs = min_weight_;
    const float* cost = cost_.data();
    Scratch* sc = scratch_.data();
    // Neighbour offsets by the direction stored in a mark; the step back is the opposite.
    const int step[4] = {-S, 1, S, -1};

    open_.clear();
    sc[start] = {0.0f, seen};
    open_.push(open_key(hs * static_cast<float>(std::abs(start % S - gx) + std::abs(start / S - gy))), start);
    bool found = false;
    while (!open_.empty()) {
        const int32_t p = open_.pop().value;
        Scratch& cs = sc[p];
        // A cell is queued again each time a cheaper way to it is found; the cheapest comes
        // out first (its f is lower), so every later entry of it is stale.
        if ((cs.mark & ~3u) == closed) continue;
        cs.mark = closed | (cs.mark & 3u);
        ++expanded_;
        if (p == goal) {
            found = true;
            break;
        }
        const float here = cs.g;
        const int y = p / S, x = p - y * S;
        const int hx = std::abs(x - gx), hy = std::abs(y - gy);
        // Estimate of each neighbour, in steps: one more or one less than here.
        const int est[4] = {hx + std::abs(y - 1 - gy), std::abs(x + 1 - gx) + hy, hx + std::abs(y + 1 - gy),
                            std::abs(x - 1 - gx) + hy};
        for (uint32_t d = 0; d < 4; ++d) {
            const int j = p + step[d];
            const float w = cost[j];
            if (w < 0) continue;
            Scratch& ns = sc[j];
            const uint32_t m = ns.mark & ~3u;
            if (m == closed) continue;
            const float g = here + w;
            if (m == seen && !(g < ns.g)) continue;
            ns.g = g;
            ns.mark = seen | d;
            open_.push(open_key(g + hs * static_cast<float>(est[d])), j);
        }
    }
    if (!found) return {};
    std::vector<Cell> path;
    for (int p = goal;; p -= step[sc[p].mark & 3u]) {
        const int py = p / S, px = p - py * S;
        path.push_back({region_.x + px - 1, region_.y + py - 1});
        if (p == start) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace engine
