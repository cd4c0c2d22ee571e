// Resource nodes on the sample map: the node scan that runs four times a second over every
// node with its regrowth due later, and one respawn placed near its home (the bounded square
// search), each measured alone. Headless: no drawing. Reports microseconds per call.
#include <benchmark/benchmark.h>

#include <memory>

#include "activities/gathering.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "net/net.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/node_tree.hpp"
#include "headless_bench.hpp"
#include "world/world.hpp"

namespace {

// A world without a shell or canvas, run on a fake clock. g stays null when the world was not
// built, which is what the benchmarks test. The clock is declared first, so it outlives the tree
// and the gathering.
struct SampleWorld {
    engine::FakeClock clock;
    engine::NodeTree tree;
    tavri::World* w = nullptr;
    std::unique_ptr<tavri::Gathering> g;

    SampleWorld() {
        tavri::DataServices::start(false);
        engine::set_clock(&clock);
        tree.change_scene_to(std::make_unique<tavri::World>(tavri::Inventory::instance(), tavri::net().session()));
        tree.process_frame(0);
        w = dynamic_cast<tavri::World*>(tree.current_scene());
        if (!w || !w->built()) return;
        g = std::make_unique<tavri::Gathering>(*w);
        g->build();
        w->grid().build(w->map().bounds);
    }
    // The gathering refers to the world that the tree owns, so it goes first. The global clock
    // pointer is cleared before the clock it points to is destroyed.
    ~SampleWorld() {
        g.reset();
        engine::set_clock(nullptr);
    }
};

void BM_NodeScan(benchmark::State& state) {
    SampleWorld s;
    if (!s.g) return state.SkipWithError("world did not start");
    // Each node is left one charge short, 2 of 3 for instance, with its regrowth far ahead: the
    // scan has to look at it but has nothing to give back.
    for (auto& [c, n] : s.g->nodes) {
        n.charges = std::max<int64_t>(n.max - 1, 0);
        n.regen_next = 1e9;
    }
    for (auto _ : state) s.g->scan();
    state.counters["nodes"] = double(s.g->nodes.size());
}
BENCHMARK(BM_NodeScan)->Unit(benchmark::kMicrosecond);

void BM_RespawnNearHome(benchmark::State& state) {
    SampleWorld s;
    if (!s.g) return state.SkipWithError("world did not start");
    engine::Cell home = tavri::Gathering::NO_TILE;
    // The last tree in the map's iteration order becomes the home.
    for (const auto& [c, n] : s.g->nodes)
        if (n.kind == "wood") home = c;
    if (tavri::WorldGeometry::is_none(home)) return state.SkipWithError("no tree on the map");
    s.g->remove_node(home);
    int64_t placed = 0;
    for (auto _ : state) {
        s.g->respawns.push_back({"wood", 1, 1, home, false, 0});
        const size_t before = s.g->nodes.size();
        s.g->scan();
        state.PauseTiming();
        // A larger node count means that the scan found a spot. The new node is known by its home,
        // which differs from its own cell, and is removed outside the timing.
        if (s.g->nodes.size() > before) {
            ++placed;
            for (const auto& [c, n] : s.g->nodes)
                if (n.home == home && c != home) {
                    s.g->remove_node(c);
                    break;
                }
        }
        // A respawn that found no spot may still be queued; without this the queue would grow from
        // one iteration to the next.
        s.g->respawns.clear();
        state.ResumeTiming();
    }
    state.counters["placed"] = double(placed);
}
BENCHMARK(BM_RespawnNearHome)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }
