#pragma once
// Cells, pixels and directions of the world map: 64 pixels per cell, the foot point a
// figure stands on, chunk keys, and the two ways a cell delta becomes a facing.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/cell.hpp"
#include "engine/core/vec2.hpp"

namespace tavri {

struct WorldGeometry {
    static constexpr int T = 64;
    static constexpr int CHUNK = 16;
    static constexpr engine::Cell NO_TILE{-999, -999};

    // Any cell left of -900 stands for "no cell".
    static constexpr bool is_none(engine::Cell c) { return c.x < -900; }
    // Bottom-left corner of the cell: where figures and sorted objects stand.
    static engine::Vec2 foot(engine::Cell c) { return {float(c.x * T), float(c.y * T + T)}; }
    static engine::Vec2 center(engine::Cell c) { return {float(c.x * T + T / 2), float(c.y * T + T / 2)}; }
    static engine::Cell cell_at(engine::Vec2 p) {
        return {int(std::floor(p.x / float(T))), int(std::floor(p.y / float(T)))};
    }
    static constexpr int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    static constexpr engine::Cell chunk_of(engine::Cell c) { return {floor_div(c.x, CHUNK), floor_div(c.y, CHUNK)}; }

    // Step name: vertical first.
    static constexpr std::string_view dir_name(engine::Cell d) {
        if (d.y < 0) return "up";
        if (d.y > 0) return "down";
        if (d.x < 0) return "left";
        return "right";
    }
    // Facing toward a delta: horizontal only when it dominates; the zero delta faces up.
    static std::string_view dir_from(engine::Cell d) {
        if (std::abs(d.x) > std::abs(d.y)) return d.x > 0 ? "right" : "left";
        return d.y > 0 ? "down" : "up";
    }
    static int cheb(engine::Cell a, engine::Cell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
};

}  // namespace tavri
