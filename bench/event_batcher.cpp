// The server's batch building alone: N players walking on a 200 x 150 tile field (about
// the load bots' spread on the sample map, some thirty in sight of each), a few chat lines
// and vitals a tick, and the batches built for all of them. Reports microseconds per tick.
// The second argument is the share of players stepping in a tick, in percent: the load
// bots step together, so that on the server every few ticks nearly all of them step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>

#include "net/event_batcher.hpp"
#include "net/rpc_catalogue.hpp"
#include "net/rpc_codec.hpp"

namespace {

using tavri::EventBatcher;
using tavri::Tile;

void BM_BatchTick(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const int stepping = static_cast<int>(state.range(1));
    std::mt19937 rng(7);
    auto roll = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    EventBatcher q;
    q.set_head(tavri::RpcCodec::head(*tavri::RpcCatalogue::find("_cl_batch")));
    std::map<int, EventBatcher::Spot> roster;
    for (int id = 2; id < players + 2; ++id) roster[id] = {{roll(0, 199), roll(0, 149)}, "down"};
    EventBatcher::Sources src;
    src.vitals = [](int id) -> std::optional<std::array<double, 4>> { return std::array<double, 4>{100.0 + id % 7, 50, 120, 60}; };
    src.pack_monsters_near = [](Tile, int, std::string& out) { out.push_back('\x90'); };  // none
    static const char* const DIRS[] = {"down", "up", "left", "right"};
    auto walk = [&] {
        for (auto& [id, s] : roster) {
            if (roll(0, 99) >= stepping) continue;
            const int d = roll(0, 3);
            const Tile t{std::clamp(s.tile.x + (d == 2 ? -1 : d == 3 ? 1 : 0), 0, 199),
                         std::clamp(s.tile.y + (d == 1 ? -1 : d == 0 ? 1 : 0), 0, 149)};
            s = {t, DIRS[d]};
            q.pos(id, t, DIRS[d], true);
            if (roll(0, 99) == 0) q.chat(id, "Bot", "halo semua");
            if (roll(0, 19) == 0) q.vitals(id, 90, 40, 120, 60);
        }
    };
    for (int i = 0; i < 5; ++i) walk(), q.flush(roster, src);  // everyone has been seen once
    size_t batches = 0, sighted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        walk();
        state.ResumeTiming();
        const EventBatcher::Tick& t = q.flush(roster, src);
        batches += t.size();
        sighted += t.sighted.size();
    }
    state.counters["batches"] = benchmark::Counter(static_cast<double>(batches), benchmark::Counter::kAvgIterations);
    state.counters["sighted"] = benchmark::Counter(static_cast<double>(sighted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BatchTick)
    ->Args({250, 70})
    ->Args({1000, 70})
    ->Args({2000, 70})
    ->Args({2000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
