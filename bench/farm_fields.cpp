// The south fields of the sample map with every plot growing: the once-a-second refresh
// of all plots, drawing the fields into a 1280 x 720 view, and the rented land's entry
// test that every walkability check of the player asks.
#include <benchmark/benchmark.h>

#include <memory>

#include "activities/activity_set.hpp"
#include "activities/farm_and_land.hpp"
#include "activities/farming.hpp"
#include "activities/farming_view.hpp"
#include "activities/rent_land.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/core/clock.hpp"
#include "engine/gfx/canvas.hpp"
#include "headless_bench.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/world.hpp"

namespace {

// Starts the client shell in the sample world and gives every plot a crop. A null world marks a
// failed start or a map without farm and land, so each benchmark tests it before it touches fl.
struct Fields {
    std::unique_ptr<engine::Canvas> canvas = engine::Canvas::offscreen(1280, 720);
    std::unique_ptr<tavri::ClientShell> shell;
    tavri::World* world = nullptr;
    tavri::FarmAndLand* fl = nullptr;

    Fields() {
        tavri::DataServices::start(false);
        shell = std::make_unique<tavri::ClientShell>(canvas->size());
        world = tavri::WorldShots::enter(*shell, tavri::WorldShots::sample_character());
        tavri::ActivitySet* set = world ? tavri::ActivitySet::of(*world) : nullptr;
        if (!set || !set->farm_and_land) {
            world = nullptr;
            return;
        }
        fl = set->farm_and_land.get();
        tavri::Farming& farm = fl->farm();
        const double now = engine::clock().unix_seconds();
        size_t i = 0;
        // Crops are handed out in turn and ages are staggered in ninths of the growing time. i has
        // already moved on when the age is worked out: the first plot is 1/9 grown, the ninth
        // fully grown, the tenth just planted.
        for (const auto& [c, p] : farm.plots()) {
            const auto& crop = farm.table.crops[i++ % farm.table.crops.size()];
            tavri::Inventory::instance().farm[tavri::Farming::key(c)] = {
                {"s", 2}, {"crop", crop.id}, {"t", now - crop.grow * double(i % 10) / 9.0}};
        }
        farm.build();
    }
};

void BM_FarmRefreshAllPlots(benchmark::State& state) {
    Fields f;
    if (!f.world) return state.SkipWithError("world did not start");
    tavri::Farming& farm = f.fl->farm();
    // The time step handed in is the whole redraw interval, so an iteration does not merely add up
    // time towards the next refresh.
    for (auto _ : state) farm.process(tavri::Farming::REDRAW_EVERY);
    state.counters["plots"] = double(farm.plots().size());
}
BENCHMARK(BM_FarmRefreshAllPlots)->Unit(benchmark::kMicrosecond);

void BM_FarmDrawFields(benchmark::State& state) {
    Fields f;
    if (!f.world) return state.SkipWithError("world did not start");
    tavri::WorldLayers layers;
    tavri::FarmingView view(f.fl->farm(), layers);
    // Plots 42..52 x 48..60 fill this view.
    const engine::Rect seen{40 * 64, 47 * 64, 1280, 720};
    for (auto _ : state) view.draw(*f.canvas, seen);
}
BENCHMARK(BM_FarmDrawFields)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LandCanEnter(benchmark::State& state) {
    Fields f;
    if (!f.world) return state.SkipWithError("world did not start");
    tavri::RentLand& rent = f.fl->rent();
    int x = 0;
    for (auto _ : state) {
        // Asks about columns 50 to 63 and rows 44 to 59. Both remainders advance together, so 112
        // different cells come up before the sequence repeats.
        benchmark::DoNotOptimize(rent.can_enter({50 + x % 14, 44 + x % 16}));
        ++x;
    }
}
BENCHMARK(BM_LandCanEnter);

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }
