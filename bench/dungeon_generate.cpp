// Time to build one dungeon floor from its seed: rooms, corridors, pillars, distances,
// portal and stairs spots, then the scatter of nodes, monsters and animals.
#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

#include "activities/dungeon_generator.hpp"
#include "activities/dungeon_population.hpp"

namespace {

using engine::Cell;
using tavri::DungeonFloor;

DungeonFloor floor_of(int w, int h) {
    DungeonFloor f;
    f.origin = {300, 0};
    f.size = {w, h};
    f.cfg = engine::Json::parse(R"({"down": true, "portals": [{"room": 0.3}, {"room": 0.7}],
        "nodes": [{"tier": 2, "count": 8, "v": [1, 2]}],
        "monsters": [{"monster": "m", "count": 20, "min_frac": 0.1}],
        "animals": [{"monster": "a", "count": 6}]})");
    return f;
}

void BM_GenerateFloor(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    engine::Rng rng;
    tavri::DungeonPopulation::Hooks hooks;
    std::unordered_set<Cell> nodes;
    hooks.make_node = [&nodes](Cell c, const std::string&, int, int) { return nodes.insert(c).second; };
    hooks.node_at = [&nodes](Cell c) { return nodes.count(c) > 0; };
    size_t cells = 0;
    for (auto _ : state) {
        std::unordered_set<Cell> ground, blocked;
        std::vector<tavri::DungeonPortal> portals;
        nodes.clear();
        DungeonFloor f = floor_of(w, h);
        rng.seed(11);
        tavri::DungeonGenerator(rng, ground, blocked).generate(f, 0, portals);
        tavri::DungeonPopulation pop(rng, hooks);
        pop.scatter(f);
        pop.scatter_animals(f);
        cells = f.cells.size();
        benchmark::DoNotOptimize(f.spawns.data());
    }
    // The time column is the time per floor.
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_GenerateFloor)->Args({48, 34})->Args({96, 48})->Args({200, 120})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
