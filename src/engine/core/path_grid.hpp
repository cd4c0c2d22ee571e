#pragma once
// Path finding on a rectangle of cells: each cell is solid or open and has a weight, the
// cost of stepping onto it (1 unless set). Moves go to the four orthogonal neighbours.
// find_path returns a cheapest path with A*; among equally cheap paths the choice is
// fixed by the grid's contents alone, so every run and every peer gets the same path.
// Cells are changed one by one and the region can grow, keeping what is already set.
// Not thread-safe: the search reuses scratch memory kept in the grid.
#include <cstdint>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/radix_queue.hpp"

namespace engine {

class PathGrid {
public:
    PathGrid() = default;
    explicit PathGrid(CellRect region) { set_region(region); }

    // Cells inside both the old and the new region keep their state; new cells are open
    // with weight 1. A region with no cells (or one too large to hold) empties the grid.
    void set_region(CellRect region);
    const CellRect& region() const { return region_; }
    bool in_region(Cell c) const { return region_.contains(c); }

    // Cells outside the region are solid.
    bool is_solid(Cell c) const;
    void set_solid(Cell c, bool solid = true);
    // Every cell of `area` (clipped to the region).
    void fill_solid(CellRect area, bool solid);
    // 0 outside the region.
    float weight(Cell c) const;
    // Refused (false) outside the region and for a negative or non-finite weight.
    bool set_weight(Cell c, float weight);

    // From `from` to `to`, both included; {from} when they are the same open cell; empty
    // when `to` is solid, outside the region, or cannot be reached. The start may be solid
    // (the walker stands on it) but must be inside the region.
    std::vector<Cell> find_path(Cell from, Cell to) const;
    // Sum of the weights of every cell after the first; the cost find_path minimises.
    double path_cost(const std::vector<Cell>& path) const;
    // Cells taken off the open list by the last search.
    size_t last_expanded() const { return expanded_; }

private:
    int index(Cell c) const { return (c.y - region_.y) * region_.w + (c.x - region_.x); }
    // The search works on a copy framed by one ring of blocked cells, so a step never
    // needs a bounds test.
    int padded(Cell c) const { return (c.y - region_.y + 1) * stride_ + (c.x - region_.x + 1); }
    void refresh_cost(Cell c);

    struct Scratch {
        float g;
        // search stamp << 3 | closed << 2 | direction of the step that reached the cell
        uint32_t mark;
    };

    CellRect region_{};
    int stride_ = 0;
    std::vector<uint8_t> solid_;
    std::vector<float> weight_;
    std::vector<float> cost_;  // framed; weight of an open cell, -1 for a blocked one
    // Lowest weight ever set: scales the distance estimate so it never overstates.
    float min_weight_ = 1.0f;
    mutable std::vector<Scratch> scratch_;
    mutable RadixQueue<int32_t> open_;
    mutable uint32_t stamp_ = 0;
    mutable size_t expanded_ = 0;
};

}  // namespace engine
