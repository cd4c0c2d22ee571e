// The PvP zone overlay and the town border, both switched on, drawn over a 1280 x 720
// view at the packaged map's zone bands (the costliest place: every cell is a zone cell
// with neighbours to test), and one zone lookup of a cell.
#include <benchmark/benchmark.h>

#include <memory>

#include "activities/activity_set.hpp"
#include "activities/pvp.hpp"
#include "core/data_services.hpp"
#include "engine/gfx/canvas.hpp"
#include "headless_bench.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/world.hpp"

namespace {

struct Scene {
    std::unique_ptr<engine::Canvas> canvas = engine::Canvas::offscreen(1280, 720);
    std::unique_ptr<tavri::ClientShell> shell;
    std::unique_ptr<tavri::Pvp> pvp;
    tavri::World* world = nullptr;

    Scene() {
        tavri::DataServices::start(false);
        shell = std::make_unique<tavri::ClientShell>(canvas->size());
        world = tavri::WorldShots::enter(*shell, tavri::WorldShots::sample_character());
        if (!world) return;
        tavri::ActivitySet* set = tavri::ActivitySet::of(*world);
        engine::Json cfg = set && set->pvp ? set->pvp->cfg() : engine::Json::object();
        cfg["show_safe_border"] = true;
        cfg["show_zone_overlay"] = true;
        pvp = std::make_unique<tavri::Pvp>(*world, tavri::PvpSettings(cfg));
        pvp->load_zones(world->map().record);
        pvp->build_overlay();
    }
};

void BM_PvpOverlay(benchmark::State& state) {
    Scene s;
    if (!s.world) return state.SkipWithError("world did not start");
    // Yellow, red and black bands meet around x 160..180 of the sample map.
    const engine::Rect view{150 * 64, 40 * 64, 1280, 720};
    for (auto _ : state) s.pvp->draw_overlay(*s.canvas, view);
    state.counters["cells"] = benchmark::Counter(20.0 * 12.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PvpOverlay)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PvpZoneAt(benchmark::State& state) {
    Scene s;
    if (!s.world) return state.SkipWithError("world did not start");
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.pvp->zone_at({x % 200, 60}));
        ++x;
    }
}
BENCHMARK(BM_PvpZoneAt);

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }
