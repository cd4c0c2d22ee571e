// What the server's area-of-interest tables cost when a crowd leaves at once: N players
// standing in one spot, so that everyone sees everyone, was told of everyone and holds
// everyone's changed look (the worst a crowd can be), then every one of them leaves in the
// same frame, struck from the batcher, the look records and the roster audience as the
// server strikes a leaver. The next player to enter and the next tick are timed with the
// wave, so that work put off until then is counted. Reports milliseconds per wave.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <vector>

#include "net/event_batcher.hpp"
#include "net/look_sync.hpp"
#include "net/roster_audience.hpp"

namespace {

using tavri::EventBatcher;
using tavri::LookSync;
using tavri::RosterAudience;
using tavri::Tile;

struct Crowd {
    EventBatcher batcher;
    LookSync looks;
    RosterAudience audience;
    std::map<int, EventBatcher::Spot> roster;
    EventBatcher::Sources src;

    explicit Crowd(int players) {
        for (int id = 2; id < players + 2; ++id) {
            const Tile t{id % 12, (id / 12) % 12};
            roster[id] = {t, "down"};
            batcher.pos(id, t, "down", true);
        }
        const EventBatcher::Tick& tick = batcher.flush(roster, src);
        for (const auto& [id, spot] : roster) {
            looks.entered(id);
            looks.changed(id);
        }
        for (const auto& [viewer, seen] : tick.sighted) {
            audience.tell(viewer, seen);
            looks.told(viewer, seen);
        }
    }

    // Every player leaves, one after another; returns how many were told of the leavers.
    size_t leave_all() {
        size_t told = 0;
        std::vector<int> viewers;
        for (auto it = roster.begin(); it != roster.end(); it = roster.erase(it)) {
            batcher.forget(it->first);
            looks.forget(it->first);
            viewers.clear();
            audience.forget(it->first, &viewers);
            told += viewers.size();
        }
        // One newcomer and the tick after: what the wave left for later is paid here.
        const int newcomer = 1 << 20;
        roster[newcomer] = {{0, 0}, "down"};
        looks.entered(newcomer);
        looks.changed(newcomer);
        audience.tell(newcomer, newcomer + 1);
        batcher.pos(newcomer, {0, 0}, "down", true);
        batcher.flush(roster, src);
        return told;
    }
};

void BM_LeavingWave(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    size_t told = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto crowd = std::make_unique<Crowd>(players);
        state.ResumeTiming();
        told += crowd->leave_all();
        state.PauseTiming();
        crowd.reset();
        state.ResumeTiming();
    }
    state.counters["told_per_wave"] = benchmark::Counter(static_cast<double>(told), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LeavingWave)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
