// Tap-to-walk path queries on the sample map: the walk grid built as the world screen
// builds it (ground, blocked cells, widened and weighted doors), queries between random
// walkable cells anywhere on the map, and a long one across the town and the fields.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/walk_grid.hpp"
#include "world/world_map.hpp"

namespace {

using engine::Cell;

struct Sample {
    std::optional<tavri::WorldMap> map;
    tavri::WalkGrid grid;
    std::vector<std::pair<Cell, Cell>> pairs;
};

Sample& sample() {
    static Sample s = [] {
        Sample s;
        auto rec = engine::load_json_file(std::string(TAVRI_BENCH_PACKAGE_DIR) + "/data/peta_baru.json");
        if (!rec || !(s.map = tavri::WorldMap::parse(*rec))) return s;
        s.grid.read_cells(*s.map);
        s.grid.read_doors(*s.map, tavri::ShopStock::load(std::string(TAVRI_BENCH_PACKAGE_DIR) + "/data/shop_stock.json"),
                          tavri::SkinStock{});
        s.grid.build(s.map->bounds);
        std::vector<Cell> open;
        for (const auto& c : s.grid.ground_tiles)
            if (s.grid.is_walkable(c)) open.push_back(c);
        std::sort(open.begin(), open.end(), [](Cell a, Cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        engine::Rng rng(12);
        while (s.pairs.size() < 256 && !open.empty()) {
            Cell a = open[rng.randi_range(0, int64_t(open.size()) - 1)];
            Cell b = open[rng.randi_range(0, int64_t(open.size()) - 1)];
            if (s.grid.find_path(a, b).size() > 1) s.pairs.push_back({a, b});
        }
        return s;
    }();
    return s;
}

void BM_TapPathRandom(benchmark::State& state) {
    Sample& s = sample();
    if (s.pairs.empty()) return state.SkipWithError("no sample map");
    size_t i = 0, cells = 0;
    for (auto _ : state) {
        const auto& [a, b] = s.pairs[i++ % s.pairs.size()];
        auto path = s.grid.find_path(a, b);
        cells += path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["cells_per_path"] = double(cells) / double(state.iterations());
}
BENCHMARK(BM_TapPathRandom)->Unit(benchmark::kMicrosecond);

// The farthest pair of the sample: corner to corner of what the start cell reaches.
void BM_TapPathAcrossTheMap(benchmark::State& state) {
    Sample& s = sample();
    if (s.pairs.empty()) return state.SkipWithError("no sample map");
    std::pair<Cell, Cell> far = s.pairs[0];
    size_t best = 0;
    for (const auto& p : s.pairs)
        if (size_t n = s.grid.find_path(p.first, p.second).size(); n > best) best = n, far = p;
    for (auto _ : state) {
        auto path = s.grid.find_path(far.first, far.second);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["cells_per_path"] = double(best);
}
BENCHMARK(BM_TapPathAcrossTheMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
