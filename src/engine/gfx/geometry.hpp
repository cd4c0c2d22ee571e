/*
 * Float rectangles and per-side margins for layout and drawing. Left and top edges belong to a
 * rectangle, right and bottom edges do not, so rectangles that only share an edge do not
 * intersect.
 */
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/vec2.hpp"

namespace engine {

// Axis-aligned rectangle: top-left corner and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr Rect(Vec2 pos, Vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}
    constexpr Vec2 pos() const { return {x, y}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr Vec2 end() const { return {x + w, y + h}; }
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr bool operator==(const Rect&) const = default;
    // Rectangles apart give a zero size, never a negative one: spans 0 to 10 and 20 to 25 give x =
    // 20, w = 0.
    Rect intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    bool intersects(const Rect& o) const { return !intersect(o).empty(); }
    // Negative amounts shrink the rectangle, with no stop at zero size.
    Rect grow(float l, float t, float r, float b) const { return {x - l, y - t, w + l + r, h + t + b}; }
    Rect grow(float by) const { return grow(by, by, by, by); }
};

// Per-side sizes: nine-slice cuts, content margins, insets.
struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margins() = default;
    // Not explicit, so a plain number can be passed where Margins are expected.
    constexpr Margins(float all) : left(all), top(all), right(all), bottom(all) {}
    constexpr Margins(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margins&) const = default;
    // Margins larger than the rectangle leave size 0, with the corner still moved by left and top.
    Rect shrink(const Rect& r) const {
        return {r.x + left, r.y + top, std::max(0.f, r.w - left - right), std::max(0.f, r.h - top - bottom)};
    }
};

}  // namespace engine
