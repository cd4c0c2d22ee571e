// Grid path finding: our PathGrid against Boost.Graph's astar_search on the same grids
// and the same start/goal pairs. Prints Google Benchmark's table, then one line per grid
// with both times per query and the ratio.
#include <benchmark/benchmark.h>

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/property_map/property_map.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/path_grid.hpp"
#include "engine/core/rng.hpp"

namespace {

using engine::Cell;
using engine::CellRect;
using engine::PathGrid;

// One grid with its queries. The benchmarks cycle through pairs with a modulo on its size, so a
// scenario must hold at least one pair.
struct Scenario {
    std::string name;
    int w = 0, h = 0;
    PathGrid grid;
    std::vector<std::pair<Cell, Cell>> pairs;
    float min_weight = 1.0f;
};

// Cells reachable from `start` (4-neighbour flood), for picking pairs that have a path.
std::vector<int> component(const PathGrid& g, int w, int h, Cell start) {
    std::vector<int> out;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<Cell> stack{start};
    seen[static_cast<size_t>(start.y) * w + start.x] = 1;
    while (!stack.empty()) {
        Cell c = stack.back();
        stack.pop_back();
        out.push_back(c.y * w + c.x);
        const Cell around[] = {{c.x, c.y - 1}, {c.x + 1, c.y}, {c.x, c.y + 1}, {c.x - 1, c.y}};
        for (Cell m : around) {
            // There is no bounds test here: the flood relies on is_solid answering true for cells
            // outside the region, since m.x or m.y can be -1 or w and would index seen wrongly.
            if (g.is_solid(m)) continue;
            auto& s = seen[static_cast<size_t>(m.y) * w + m.x];
            if (!s) {
                // Marked when pushed, not when popped, so a cell with several open neighbours
                // enters the stack, and out, only once.
                s = 1;
                stack.push_back(m);
            }
        }
    }
    return out;
}

// The grid and its pairs come from one random stream, so the order of the draws is part of the
// scenario: an added, dropped or moved draw changes everything after it for the same seed.
Scenario make_random(std::string name, int size, double solid_share, bool weighted, uint64_t seed) {
    Scenario s;
    s.name = std::move(name);
    s.w = s.h = size;
    s.grid.set_region({0, 0, size, size});
    engine::Rng rng(seed);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (rng.randf() < solid_share) s.grid.set_solid({x, y});
            if (weighted) {
                // Mostly plain ground, some rough ground, a few door-like expensive cells.
                double r = rng.randf();
                // About 60% of cells cost 1, 35% cost 2 to 6 and 5% cost 25: r = 0.7 draws a
                // second number for the cost, r = 0.97 gives 25 directly. No cost is below 1,
                // which the Manhattan estimate needs to stay a lower bound.
                s.grid.set_weight({x, y}, r < 0.6 ? 1.0f : r < 0.95 ? static_cast<float>(rng.randi_range(2, 6)) : 25.0f);
            }
        }
    }
    Cell centre{size / 2, size / 2};
    // Opening the centre gives the flood a valid start and keeps comp non-empty, so the index
    // range below is never 0 to -1.
    s.grid.set_solid(centre, false);
    auto comp = component(s.grid, size, size, centre);
    for (int i = 0; i < 256; ++i) {
        int a = comp[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(comp.size()) - 1))];
        int b = comp[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(comp.size()) - 1))];
        // Undoes the y * size + x numbering of component: with size 256, 515 becomes x 3, y 2.
        // Both ends come from one component, so a path exists; they can also be the same cell.
        s.pairs.push_back({{a % size, a / size}, {b % size, b / size}});
    }
    return s;
}

Scenario make_flood() {
    // A big open field with scattered rocks; the goal sits in a walled pocket, so every
    // search floods the whole field before giving up.
    Scenario s;
    s.name = "unreachable_1024";
    s.w = s.h = 1024;
    s.grid.set_region({0, 0, 1024, 1024});
    engine::Rng rng(77);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            if (rng.randf() < 0.2) s.grid.set_solid({x, y});
    // Order matters: the solid 5 x 5 block covers 1000 to 1004 on both axes, then its inner 3 x 3
    // is reopened, leaving a ring one cell thick around the goal at (1002, 1002). Both come after
    // the rocks, so no random cell breaks the ring or blocks the goal.
    s.grid.fill_solid({1000, 1000, 5, 5}, true);
    s.grid.fill_solid({1001, 1001, 3, 3}, false);
    // The random pass may have put a rock on the start cell.
    s.grid.set_solid({0, 0}, false);
    s.pairs.push_back({{0, 0}, {1002, 1002}});
    return s;
}

// The position in the list is the benchmark argument: 0 is random30_256, 1 is unreachable_1024, 2
// is weighted_256. All are built on the first call, which the benchmarks make before their timed
// loop.
Scenario& scenario(int which) {
    static std::vector<std::unique_ptr<Scenario>> all;
    if (all.empty()) {
        all.push_back(std::make_unique<Scenario>(make_random("random30_256", 256, 0.30, false, 11)));
        all.push_back(std::make_unique<Scenario>(make_flood()));
        all.push_back(std::make_unique<Scenario>(make_random("weighted_256", 256, 0.10, true, 12)));
    }
    return *all[static_cast<size_t>(which)];
}

// --- ours ---

void BM_PathGrid(benchmark::State& state) {
    Scenario& s = scenario(static_cast<int>(state.range(0)));
    size_t k = 0, expanded = 0, found = 0;
    for (auto _ : state) {
        // k counts queries and also picks the pair: with 256 pairs, query 256 starts again at pair
        // 0.
        const auto& [from, to] = s.pairs[k++ % s.pairs.size()];
        auto path = s.grid.find_path(from, to);
        benchmark::DoNotOptimize(path.data());
        expanded += s.grid.last_expanded();
        found += path.empty() ? 0 : 1;
    }
    state.SetLabel(s.name);
    state.counters["expanded/s"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsRate);
    // The share of queries that returned a non-empty path, not a rate; the walled goal gives 0.
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(k));
}

// --- Boost.Graph on the same cells: one vertex per cell, an edge into every open
// neighbour weighted by that neighbour's cost, the same Manhattan estimate. ---

using Csr = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, float>;
using Vertex = boost::graph_traits<Csr>::vertex_descriptor;

struct BoostGrid {
    Csr graph;
    int w = 0;
};

// Builds the graph once per scenario and keeps it, because the library may call a benchmark
// function several times while it settles on an iteration count.
const BoostGrid& boost_grid(int which) {
    static std::map<int, std::unique_ptr<BoostGrid>> built;
    auto& slot = built[which];
    if (!slot) {
        const Scenario& s = scenario(which);
        std::vector<std::pair<int, int>> edges;
        std::vector<float> weights;
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                const Cell around[] = {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}};
                for (Cell m : around) {
                    // Only the target is tested. Solid cells therefore keep edges leading out but
                    // get none leading in, so a search from an open cell cannot enter them.
                    if (s.grid.is_solid(m)) continue;
                    edges.push_back({y * s.w + x, m.y * s.w + m.x});
                    // Must stay in step with edges: the n-th weight belongs to the n-th edge. The
                    // cost is that of the cell entered, so the start cell's own cost is not
                    // counted.
                    weights.push_back(s.grid.weight(m));
                }
            }
        }
        slot = std::make_unique<BoostGrid>();
        slot->w = s.w;
        // The multi-pass tag lets the constructor walk the edges more than once, which vector
        // iterators allow. The explicit vertex count keeps cells without edges in the graph, so
        // vertex y * w + x exists for each cell.
        slot->graph = Csr(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), weights.begin(),
                          static_cast<size_t>(s.w) * s.h);
    }
    return *slot;
}

// Thrown to leave astar_search, which otherwise runs until its queue is empty.
struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    // The counter is a pointer because Boost takes visitors by value; a count held inside would be
    // lost with the copy.
    GoalVisitor(Vertex goal, size_t* examined) : goal_(goal), examined_(examined) {}
    template <class G>
    void examine_vertex(Vertex u, const G&) {
        // Counted before the goal test, so the goal itself is included.
        ++*examined_;
        if (u == goal_) throw FoundGoal{};
    }

private:
    Vertex goal_;
    size_t* examined_;
};

class Manhattan : public boost::astar_heuristic<Csr, float> {
public:
    Manhattan(Vertex goal, int w) : gx_(static_cast<int>(goal) % w), gy_(static_cast<int>(goal) / w), w_(w) {}
    // With w 256, goal 515 is (3, 2) and vertex 1 is (1, 0), so the estimate is 2 + 2 = 4. As each
    // step costs at least 1, this never exceeds the true cost, and the goal's distance is final
    // once it is examined.
    float operator()(Vertex v) const {
        int x = static_cast<int>(v) % w_, y = static_cast<int>(v) / w_;
        return static_cast<float>(std::abs(x - gx_) + std::abs(y - gy_));
    }

private:
    int gx_, gy_, w_;
};

void BM_BoostAstar(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    Scenario& s = scenario(which);
    const BoostGrid& bg = boost_grid(which);
    const size_t n = num_vertices(bg.graph);
    // Property storage made once, as a tuned caller would.
    std::vector<Vertex> pred(n);
    // Reused by each search without clearing here: astar_search resets all n entries on entry, and
    // that work is part of the measured time.
    std::vector<float> dist(n), cost(n);
    std::vector<boost::default_color_type> color(n);
    auto index = get(boost::vertex_index, bg.graph);
    // One search by the rules of both, outside the timing: the comparison only means
    // something when both find equally cheap paths.
    auto search = [&](Vertex start, Vertex goal, size_t* examined) {
        try {
            boost::astar_search(bg.graph, start, Manhattan(goal, s.w),
                                boost::visitor(GoalVisitor(goal, examined))
                                    .predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                                    .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                                    .rank_map(boost::make_iterator_property_map(cost.begin(), index))
                                    .color_map(boost::make_iterator_property_map(color.begin(), index))
                                    .weight_map(get(boost::edge_bundle, bg.graph)));
        } catch (const FoundGoal&) {
            return true;
        }
        return false;
    };
    for (size_t i = 0; i < std::min<size_t>(s.pairs.size(), 16); ++i) {
        const auto& [from, to] = s.pairs[i];
        size_t ignored = 0;
        const Vertex goal = static_cast<Vertex>(to.y * s.w + to.x);
        const bool reached = search(static_cast<Vertex>(from.y * s.w + from.x), goal, &ignored);
        const auto ours = s.grid.find_path(from, to);
        // Costs are compared rather than cells, since two different paths can be equally cheap.
        // dist[goal] is read only when the goal was reached.
        if (reached != !ours.empty() || (reached && std::abs(dist[goal] - s.grid.path_cost(ours)) > 1e-3)) {
            state.SkipWithError("the two searches disagree on a path cost");
            // Leaves before the timed loop starts, so the run has no iterations and the reporter
            // stores no time for it.
            return;
        }
    }

    size_t k = 0, expanded = 0, found = 0;
    for (auto _ : state) {
        const auto& [from, to] = s.pairs[k++ % s.pairs.size()];
        const Vertex start = static_cast<Vertex>(from.y * s.w + from.x);
        const Vertex goal = static_cast<Vertex>(to.y * s.w + to.x);
        std::vector<Cell> path;
        if (search(start, goal, &expanded)) {
            // Follows predecessors from the goal back, so the cells come out goal first. Building
            // the list is timed, as find_path also returns its cells.
            for (Vertex v = goal;; v = pred[v]) {
                path.push_back({static_cast<int>(v) % s.w, static_cast<int>(v) / s.w});
                // The start is pushed before the walk stops. A vertex without a predecessor points
                // to itself, so the second test prevents an endless loop.
                if (v == start || pred[v] == v) break;
            }
            ++found;
        }
        benchmark::DoNotOptimize(path.data());
    }
    state.SetLabel(s.name);
    state.counters["expanded/s"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsRate);
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(k));
}

// The range must match the indices of scenario and the loop in print_ratios, and the unit must
// match the microseconds in that table's heading.
BENCHMARK(BM_PathGrid)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostAstar)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per query so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions the median stands for the run.
            const bool plain = r.run_type == Run::RT_Iteration;
            // Other aggregates, such as mean and stddev, must not replace the time kept for the
            // run.
            if (!plain && r.aggregate_name != "median") continue;
            if (r.iterations == 0) continue;
            const double us = r.GetAdjustedRealTime();  // in the benchmark's unit: microseconds
            std::string name = r.run_name.str();
            // The "#median" key marks that a median is stored, so later single runs leave it
            // alone. Until then each single run overwrites the one before.
            if (plain && times_.count(name + "#median")) continue;
            times_[plain ? name : name + "#median"] = us;
            if (!plain) times_[name] = us;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratios() const {
        std::printf("\n%-18s %14s %14s %8s\n", "grid", "ours us/query", "boost us/query", "ratio");
        for (int i = 0; i <= 2; ++i) {
            auto ours = times_.find("BM_PathGrid/" + std::to_string(i));
            auto theirs = times_.find("BM_BoostAstar/" + std::to_string(i));
            // A benchmark left out by a filter or skipped with an error has no entry, so its grid
            // gets no line.
            if (ours == times_.end() || theirs == times_.end()) continue;
            // The ratio is Boost's time over ours: 30 against 12 microseconds prints 2.50x, and
            // above 1 means PathGrid was faster.
            std::printf("%-18s %14.2f %14.2f %7.2fx\n", scenario(i).name.c_str(), ours->second, theirs->second,
                        theirs->second / ours->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is an unknown
    // argument.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
