// Client frame time of the world screen on the software renderer, offscreen: the sample
// character walks the main street through the busiest part of the town while the camera
// follows. Reports frames per second at 1280 x 720 and 1920 x 1080.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/data_services.hpp"
#include "headless_bench.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace {

void BM_WorldFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    tavri::DataServices::start(false);
    engine::FontLibrary::global().use_default_faces(engine::data_dir());
    auto canvas = engine::Canvas::offscreen(w, h);
    if (!canvas) return state.SkipWithError("no offscreen canvas");
    tavri::ClientShell shell(canvas->size());
    tavri::World* world = tavri::WorldShots::enter(shell, tavri::WorldShots::sample_character());
    if (!world) return state.SkipWithError("world did not start");
    // Along the town's main street, there and back, one cell per eight frames.
    const int y = world->map().start.y, x0 = 12, x1 = 60;
    int frame = 0;
    for (auto _ : state) {
        const int step = (frame / 8) % (2 * (x1 - x0));
        const int x = step < x1 - x0 ? x0 + step : x1 - (step - (x1 - x0));
        if (frame % 8 == 0) world->movement().place({x, y});
        shell.frame(1.0 / 60.0, canvas.get());
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }
