// Character save records: to_dict + load_from_dict of a full character (every bag cell and
// every warehouse cell filled, worn equipment, skills, quests, gathering and counters), in
// memory and through JSON text, as the server's save check will do for each save it gets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "bench_folders.hpp"
#include "engine/core/json.hpp"
#include "headless_bench.hpp"

namespace {

using engine::Json;
using tavri::BagEntry;
using tavri::Inventory;

// A record of a late-game character with nothing left empty.
Json full_record() {
    Inventory inv;
    inv.load_from_dict(Json{{"name", "Bench"}, {"vocation", "warrior"}, {"level", 40}}, Json());
    inv.char_name.clear();
    // Distinct items per cell so that loading cannot merge them away.
    std::vector<int64_t> ids;
    for (auto it = tavri::Items::instance().defs().begin(); it != tavri::Items::instance().defs().end(); ++it)
        ids.push_back(std::strtoll(it.key().c_str(), nullptr, 10));
    size_t k = 0;
    for (auto& c : inv.bag) c = BagEntry{ids[k++ % ids.size()], 7, k % 3 == 0 ? 50 : -1};
    for (size_t t = 0; t < tavri::Inventory::WH_TABS; ++t)
        for (auto& c : inv.wh_tabs[t]) c = BagEntry{ids[k++ % ids.size()], 3, k % 5 == 0 ? 80 : -1};
    inv.equip = {{"weapon", 97}, {"armor", 99}};
    inv.equip_dur = {{"weapon", 70}};
    for (int q = 0; q < 60; ++q) inv.quests["q" + std::to_string(q)] = tavri::QuestEntry{"done", Json::array({1, 2}), false};
    for (const char* g : {"wood", "ore", "fish", "hide", "smith", "tailor", "cook"}) inv.gather[g] = {345, 12};
    for (int m = 0; m < 40; ++m) inv.stats.kills["monster_" + std::to_string(m)] = m * 31;
    for (int i = 0; i < 80; ++i) inv.stats.got[std::to_string(ids[i % ids.size()])] = i;
    return inv.to_dict();
}

const Json& record() {
    static const Json r = (bench::private_folders(), full_record());
    return r;
}

void BM_RoundTripInMemory(benchmark::State& state) {
    const Json summary{{"name", "Bench"}, {"vocation", "warrior"}};
    Inventory inv;
    Json rec = record();
    for (auto _ : state) {
        inv.load_from_dict(summary, rec);
        inv.char_name.clear();
        rec = inv.to_dict();
        benchmark::DoNotOptimize(rec);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoundTripInMemory)->Unit(benchmark::kMicrosecond);

void BM_RoundTripThroughText(benchmark::State& state) {
    const Json summary{{"name", "Bench"}, {"vocation", "warrior"}};
    Inventory inv;
    std::string text = engine::dump_compact(record());
    for (auto _ : state) {
        std::optional<Json> parsed = engine::parse_json(text);
        inv.load_from_dict(summary, *parsed);
        inv.char_name.clear();
        text = engine::dump_compact(inv.to_dict());
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoundTripThroughText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
