#include "engine/core/path_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Far beyond any map; keeps every cell index inside an int.
constexpr int64_t kMaxCells = int64_t{1} << 28;

// Heap order: lowest f first; on equal f the deeper entry (higher g, nearer the goal)
// first, then the lower cell index, so the result never depends on anything but the grid.
struct Later {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        if (a.f != b.f) return a.f > b.f;
        if (a.g != b.g) return a.g < b.g;
        return a.i > b.i;
    }
};

}  // namespace

void PathGrid::set_region(CellRect r) {
    const int64_t cells = r.empty() ? 0 : int64_t{r.w} * r.h;
    if (cells <= 0 || cells > kMaxCells || int64_t{r.x} + r.w > INT32_MAX || int64_t{r.y} + r.h > INT32_MAX) {
        r = CellRect{};
    }
    std::vector<uint8_t> solid(static_cast<size_t>(r.empty() ? 0 : int64_t{r.w} * r.h), 0);
    std::vector<float> weight(solid.size(), 1.0f);
    if (!region_.empty() && !r.empty()) {
        const int x0 = std::max(r.x, region_.x), x1 = std::min<int64_t>(int64_t{r.x} + r.w, int64_t{region_.x} + region_.w);
        const int y0 = std::max(r.y, region_.y), y1 = std::min<int64_t>(int64_t{r.y} + r.h, int64_t{region_.y} + region_.h);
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
    scratch_.assign(solid_.size(), Scratch{0, -1, 0, 0});
    stamp_ = 0;
}

bool PathGrid::is_solid(Cell c) const { return !in_region(c) || solid_[static_cast<size_t>(index(c))] != 0; }

void PathGrid::set_solid(Cell c, bool solid) {
    if (in_region(c)) solid_[static_cast<size_t>(index(c))] = solid ? 1 : 0;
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

    if (++stamp_ == 0) {
        // Wrapped after four billion searches: old marks could look current.
        for (auto& s : scratch_) s.seen = s.closed = 0;
        stamp_ = 1;
    }
    const uint32_t stamp = stamp_;
    const int w = region_.w, h = region_.h;
    const int start = index(from), goal = index(to);
    const int gx = to.x - region_.x, gy = to.y - region_.y;
    const float hs = min_weight_;
    const uint8_t* solid = solid_.data();
    const float* weight = weight_.data();
    Scratch* sc = scratch_.data();
    auto estimate = [&](int i) {
        const int x = i % w, y = i / w;
        return hs * static_cast<float>(std::abs(x - gx) + std::abs(y - gy));
    };

    heap_.clear();
    sc[start] = {0.0f, -1, stamp, 0};
    heap_.push_back({estimate(start), 0.0f, start});
    bool found = false;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        const Open cur = heap_.back();
        heap_.pop_back();
        Scratch& cs = sc[cur.i];
        if (cs.closed == stamp || cur.g > cs.g) continue;  // a stale entry
        cs.closed = stamp;
        ++expanded_;
        if (cur.i == goal) {
            found = true;
            break;
        }
        const int x = cur.i % w, y = cur.i / w;
        int next[4];
        int n = 0;
        if (y > 0) next[n++] = cur.i - w;
        if (x + 1 < w) next[n++] = cur.i + 1;
        if (y + 1 < h) next[n++] = cur.i + w;
        if (x > 0) next[n++] = cur.i - 1;
        for (int k = 0; k < n; ++k) {
            const int j = next[k];
            if (solid[j]) continue;
            Scratch& ns = sc[j];
            if (ns.closed == stamp) continue;
            const float g = cur.g + weight[j];
            if (ns.seen == stamp && !(g < ns.g)) continue;
            ns.g = g;
            ns.parent = cur.i;
            ns.seen = stamp;
            heap_.push_back({g + estimate(j), g, j});
            std::push_heap(heap_.begin(), heap_.end(), Later{});
        }
    }
    if (!found) return {};
    std::vector<Cell> path;
    for (int i = goal; i != -1; i = sc[i].parent) path.push_back(cell_at(i));
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace engine
