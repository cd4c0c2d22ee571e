// The floor loot file is rewritten whole after every floor change: writing and reading it
// for a busy floor (stacks spread over many tiles, some locked, some worn).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "world/floor_loot_file.hpp"

namespace {

using tavri::FloorLootFile;

FloorLootFile::Floor busy_floor(int stacks) {
    FloorLootFile::Floor floor;
    for (int i = 0; i < stacks; ++i) {
        tavri::FloorStack s{1 + i % 50, 1 + i % 9, i % 4 == 0 ? "Pembunuh" : "", i % 4 == 0 ? 1'700'000'180 : 0,
                            i % 3 == 0 ? 40 + i % 60 : -1};
        floor[{i % 37 * 3, i / 37 * 2}].push_back(std::move(s));
    }
    return floor;
}

const FloorLootFile::Known any = [](int64_t) { return true; };

void BM_FloorText(benchmark::State& state) {
    const auto floor = busy_floor(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(FloorLootFile::text(floor));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloorText)->Arg(50)->Arg(500)->Arg(5000);

void BM_FloorParse(benchmark::State& state) {
    const std::string text = FloorLootFile::text(busy_floor(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(FloorLootFile::parse(text, any));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloorParse)->Arg(50)->Arg(500)->Arg(5000);

// The whole save after one change: text, atomic write with its flush, the new time.
void BM_FloorSave(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "tavri-bench-floor").string();
    std::filesystem::create_directories(dir);
    const FloorLootFile file(dir + "/" + FloorLootFile::NAME);
    const auto floor = busy_floor(int(state.range(0)));
    for (auto _ : state) {
        file.write(floor);
        benchmark::DoNotOptimize(file.mtime());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FloorSave)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
