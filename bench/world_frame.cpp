// Client frame time of the world screen on the software renderer, offscreen: the sample
// character walks the main street through the busiest part of the town while the camera
// follows, with the activities installed and the weather over the view. Reports frames
// per second at 1280 x 720 and 1920 x 1080 under each weather phase and while the night
// fades into the rain (night veil, cloud shadows and streaks at once) and the rain into
// the snow (both kinds of particles at once).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/data_services.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "headless_bench.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/weather.hpp"
#include "world/weather_settings.hpp"
#include "world/world.hpp"

namespace {

constexpr double STEP = 1.0 / 60.0;
const char* const PHASES[] = {"snow", "night", "rain", "night>rain", "rain>snow"};

// The wall-clock moment where a phase begins under the packaged settings.
double start_of(const tavri::WeatherSettings& cfg, const std::string& phase) {
    for (size_t i = 0; i < cfg.order.size(); ++i) {
        const double t = cfg.phase_seconds * double(i) + 1 - cfg.time_offset;
        if (cfg.phase_at(t) == phase) return t - 1;
    }
    return 0;
}

void BM_WorldFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), which = int(state.range(2));
    tavri::DataServices::start(false);
    engine::FontLibrary::global().use_default_faces(engine::data_dir());
    const tavri::WeatherSettings cfg = tavri::WeatherSettings::load();
    // A cross-fade is held around halfway: the clock goes back and forth over the boundary
    // of the two phases, a quarter of the fade each way, so the weights sway between three
    // and five eighths and the change is announced as often as a real fade would (not each
    // frame).
    const bool fade = which >= 3;
    const std::string into = which == 3 ? "rain" : which == 4 ? "snow" : PHASES[which];
    const double boundary = start_of(cfg, into);
    engine::FakeClock clock;
    clock.unix = fade ? boundary - 0.5 : boundary + 20;
    engine::set_clock(&clock);
    auto canvas = engine::Canvas::offscreen(w, h);
    if (!canvas) return state.SkipWithError("no offscreen canvas");
    {
        tavri::ClientShell shell(canvas->size());
        tavri::World* world = tavri::WorldShots::enter(shell, tavri::WorldShots::sample_character());
        if (!world || !world->weather()) return state.SkipWithError("world did not start");
        const int quarter = int(cfg.fade_seconds / 4 / STEP);
        const int warm = fade ? quarter * 3 / 2 - 60 : 0;
        // Frame `i` of the swaying fade: forward while rising, back while falling.
        auto sway = [&](int i) { return (i / quarter) % 2 ? boundary - 0.5 : boundary + 0.5; };
        for (int i = 0; i < warm; ++i) {
            clock.unix = boundary + 0.5;
            shell.frame(STEP, nullptr);
        }
        for (int i = 0; i < 60; ++i) {
            clock.unix = fade ? sway(0) : clock.unix + STEP;
            shell.frame(STEP, nullptr);
        }
        // Along the town's main street, there and back, one cell per eight frames.
        const int y = world->map().start.y, x0 = 12, x1 = 60;
        int frame = 0;
        for (auto _ : state) {
            const int step = (frame / 8) % (2 * (x1 - x0));
            const int x = step < x1 - x0 ? x0 + step : x1 - (step - (x1 - x0));
            if (frame % 8 == 0) world->movement().place({x, y});
            clock.unix = fade ? sway(frame) : clock.unix + STEP;
            shell.frame(STEP, canvas.get());
            ++frame;
        }
        state.SetLabel(PHASES[which]);
        for (const char* p : {"snow", "night", "rain"}) state.counters[p] = world->weather()->weight(p);
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    engine::set_clock(nullptr);
}
BENCHMARK(BM_WorldFrame)
    ->ArgNames({"w", "h", "phase"})
    ->ArgsProduct({{1280}, {720}, {0, 1, 2, 3, 4}})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }
