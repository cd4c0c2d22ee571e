#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/path_grid.hpp"
#include "engine/core/rng.hpp"

namespace {

using engine::Cell;
using engine::CellRect;
using engine::PathGrid;

// Plain Dijkstra over every cell: the reference cost A* must match.
double reference_cost(const PathGrid& g, Cell from, Cell to) {
    const CellRect r = g.region();
    const int n = r.w * r.h;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> dist(static_cast<size_t>(n), inf);
    std::vector<bool> done(static_cast<size_t>(n), false);
    auto idx = [&](Cell c) { return (c.y - r.y) * r.w + (c.x - r.x); };
    if (g.is_solid(to)) return inf;
    dist[static_cast<size_t>(idx(from))] = 0;
    for (;;) {
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (!done[i] && dist[i] < inf && (best < 0 || dist[i] < dist[best])) best = i;
        if (best < 0) return inf;
        done[best] = true;
        Cell c{r.x + best % r.w, r.y + best / r.w};
        if (c == to) return dist[best];
        const Cell around[] = {{c.x, c.y - 1}, {c.x + 1, c.y}, {c.x, c.y + 1}, {c.x - 1, c.y}};
        for (Cell m : around) {
            if (g.is_solid(m)) continue;
            double d = dist[best] + g.weight(m);
            if (d < dist[idx(m)]) dist[idx(m)] = d;
        }
    }
}

// The path is a real walk: right ends, orthogonal single steps, open cells after the start.
void expect_walkable(const PathGrid& g, const std::vector<Cell>& path, Cell from, Cell to) {
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), from);
    EXPECT_EQ(path.back(), to);
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y), 1);
        EXPECT_FALSE(g.is_solid(path[i]));
    }
}

TEST(PathGrid, MatchesBruteForceCostOnRandomGrids) {
    struct Case {
        int w, h;
        double solid_share;
        bool weighted;
    };
    const Case cases[] = {{8, 8, 0.2, false}, {13, 7, 0.35, false}, {10, 10, 0.25, true}, {16, 5, 0.1, true}};
    engine::Rng rng(2024);
    int reachable = 0, unreachable = 0;
    for (const Case& k : cases) {
        for (int round = 0; round < 60; ++round) {
            PathGrid g(CellRect{-3, 2, k.w, k.h});  // an offset region, as maps have
            for (int y = 0; y < k.h; ++y) {
                for (int x = 0; x < k.w; ++x) {
                    Cell c{x - 3, y + 2};
                    if (rng.randf() < k.solid_share) g.set_solid(c);
                    if (k.weighted) g.set_weight(c, static_cast<float>(rng.randi_range(1, 3) == 3 ? 25 : rng.randi_range(1, 4)));
                }
            }
            Cell from{static_cast<int>(rng.randi_range(-3, k.w - 4)), static_cast<int>(rng.randi_range(2, k.h + 1))};
            Cell to{static_cast<int>(rng.randi_range(-3, k.w - 4)), static_cast<int>(rng.randi_range(2, k.h + 1))};
            auto path = g.find_path(from, to);
            double want = reference_cost(g, from, to);
            if (std::isinf(want)) {
                EXPECT_TRUE(path.empty()) << "path to an unreachable cell";
                ++unreachable;
                continue;
            }
            ++reachable;
            expect_walkable(g, path, from, to);
            EXPECT_NEAR(g.path_cost(path), want, 1e-6);
            // Same grid, same question: same answer.
            EXPECT_EQ(g.find_path(from, to), path);
        }
    }
    // The random grids must exercise both outcomes.
    EXPECT_GT(reachable, 50);
    EXPECT_GT(unreachable, 5);
}

TEST(PathGrid, WeightsSteerAroundExpensiveCells) {
    // A door cell of weight 25 in a corridor: the path goes round when that is cheaper,
    // and through it when the door is the goal or the detour too long.
    PathGrid g(CellRect{0, 0, 7, 3});
    g.set_weight({3, 1}, 25);
    auto around = g.find_path({0, 1}, {6, 1});
    EXPECT_EQ(g.path_cost(around), 8);  // up and over: 6 across plus 2
    for (Cell c : around) EXPECT_NE(c, (Cell{3, 1}));
    auto onto = g.find_path({0, 1}, {3, 1});
    EXPECT_EQ(onto.back(), (Cell{3, 1}));
    EXPECT_EQ(g.path_cost(onto), 27);
    g.fill_solid({0, 0, 7, 1}, true);
    g.fill_solid({0, 2, 7, 1}, true);
    auto through = g.find_path({0, 1}, {6, 1});
    EXPECT_EQ(through.size(), 7u);
    EXPECT_EQ(g.path_cost(through), 30);
}

TEST(PathGrid, EdgeCasesOfStartAndGoal) {
    PathGrid g(CellRect{0, 0, 5, 5});
    g.set_solid({2, 2});
    EXPECT_TRUE(g.find_path({0, 0}, {2, 2}).empty());   // solid goal
    EXPECT_TRUE(g.find_path({0, 0}, {9, 9}).empty());   // goal outside
    EXPECT_TRUE(g.find_path({-1, 0}, {1, 1}).empty());  // start outside
    EXPECT_EQ(g.find_path({1, 1}, {1, 1}), (std::vector<Cell>{{1, 1}}));
    // A walker standing on a solid cell can still leave it.
    auto out = g.find_path({2, 2}, {2, 4});
    expect_walkable(g, out, {2, 2}, {2, 4});
    EXPECT_EQ(out.size(), 3u);
    // Walled in: unreachable, and the whole open area was searched.
    g.fill_solid({3, 0, 1, 5}, true);
    EXPECT_TRUE(g.find_path({0, 0}, {4, 4}).empty());
    EXPECT_EQ(g.last_expanded(), 14u);  // 15 open cells on the left side but the solid one
    EXPECT_FALSE(g.set_weight({0, 0}, -1));
    EXPECT_FALSE(g.set_weight({0, 0}, NAN));
    EXPECT_FALSE(g.set_weight({7, 0}, 2));
    EXPECT_EQ(g.weight({0, 0}), 1.0f);
    EXPECT_TRUE(g.is_solid({100, 100}));
}

TEST(PathGrid, ZeroAndLowWeightsKeepPathsCheapest) {
    // Weights below 1 must lower the estimate too, or A* would return a costlier path.
    PathGrid g(CellRect{0, 0, 9, 9});
    for (int x = 0; x < 9; ++x) {
        g.set_weight({x, 8}, 0.0f);
        g.set_weight({8, x}, 0.0f);
    }
    // Straight across costs 14; down onto the free edge and along it costs nothing.
    auto p = g.find_path({0, 7}, {8, 0});
    expect_walkable(g, p, {0, 7}, {8, 0});
    EXPECT_EQ(g.path_cost(p), 0);
    auto q = g.find_path({0, 1}, {8, 1});
    EXPECT_NEAR(g.path_cost(q), reference_cost(g, {0, 1}, {8, 1}), 1e-9);
}

TEST(PathGrid, RegionGrowsKeepingItsCells) {
    PathGrid g(CellRect{0, 0, 4, 4});
    g.set_solid({1, 1});
    g.set_weight({2, 2}, 25);
    g.set_region(CellRect{0, 0, 4, 4}.merged(CellRect{-2, -2, 3, 8}));
    EXPECT_EQ(g.region(), (CellRect{-2, -2, 6, 8}));
    EXPECT_TRUE(g.is_solid({1, 1}));
    EXPECT_EQ(g.weight({2, 2}), 25.0f);
    EXPECT_FALSE(g.is_solid({-2, -2}));  // new cells are open
    EXPECT_EQ(g.weight({-2, 5}), 1.0f);
    auto p = g.find_path({-2, -2}, {3, 5});
    expect_walkable(g, p, {-2, -2}, {3, 5});
    // Shrinking drops the cells outside.
    g.set_region({0, 0, 2, 2});
    EXPECT_TRUE(g.is_solid({1, 1}));
    EXPECT_TRUE(g.is_solid({3, 3}));
    EXPECT_TRUE(g.find_path({0, 0}, {3, 3}).empty());
    // A region too large to hold leaves an empty grid, not a crash.
    g.set_region({0, 0, 1 << 20, 1 << 20});
    EXPECT_TRUE(g.region().empty());
    EXPECT_TRUE(g.find_path({0, 0}, {0, 0}).empty());
}

TEST(PathGrid, EqualCostChoiceIsFixedByTheGrid) {
    // Two grids built in different orders give the same path.
    PathGrid a(CellRect{0, 0, 12, 12}), b(CellRect{0, 0, 12, 12});
    const Cell walls[] = {{3, 3}, {4, 3}, {5, 3}, {7, 8}, {7, 9}, {2, 10}};
    for (Cell c : walls) a.set_solid(c);
    for (int i = 5; i >= 0; --i) b.set_solid(walls[i]);
    b.find_path({11, 11}, {0, 0});  // an earlier search must leave nothing behind
    EXPECT_EQ(a.find_path({0, 0}, {11, 11}), b.find_path({0, 0}, {11, 11}));
}

}  // namespace
