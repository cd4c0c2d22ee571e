#pragma once
// A cell of a rectangular grid and a rectangle of cells (x, y of the top-left cell, size).
#include <algorithm>
#include <cstdint>
#include <functional>

namespace engine {

struct Cell {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Cell&) const = default;
};

struct CellRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    constexpr bool operator==(const CellRect&) const = default;
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool contains(Cell c) const { return c.x >= x && c.y >= y && c.x - x < w && c.y - y < h; }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr CellRect merged(const CellRect& o) const {
        if (o.empty()) return *this;
        if (empty()) return o;
        int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        int64_t x1 = std::max<int64_t>(int64_t{x} + w, int64_t{o.x} + o.w);
        int64_t y1 = std::max<int64_t>(int64_t{y} + h, int64_t{o.y} + o.h);
        return {x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    }
};

}  // namespace engine

template <>
struct std::hash<engine::Cell> {
    size_t operator()(const engine::Cell& c) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(uint32_t(c.x)) << 32) | uint32_t(c.y));
    }
};
