// Cost of one frame of the weather layer over a 1280 x 720 screen on the software
// renderer, offscreen: the update and the drawing, per phase and during a snow-to-rain
// change when both kinds of particles fall at once.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/clock.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/headless_drivers.hpp"
#include "world/weather.hpp"

namespace {

// 0 snow, 1 night, 2 rain, 3 halfway from snow to rain.
void BM_WeatherFrame(benchmark::State& state) {
    const int which = int(state.range(0));
    engine::FakeClock clock;
    clock.unix = which == 3 ? 299 : 100 + 300.0 * which;
    engine::set_clock(&clock);
    tavri::WeatherSettings cfg;
    if (which == 3) cfg.order = {"snow", "rain"};
    auto canvas = engine::Canvas::offscreen(1280, 720);
    if (!canvas) return state.SkipWithError("no offscreen canvas");
    tavri::Weather w(cfg, 11);
    w.set_rect({0, 0, 1280, 720});
    const double dt = 1.0 / 60.0;
    if (which == 3) {
        // Halfway through the change, then held there: the clock steps back and forth
        // over the phase boundary, so the weights sway around one half.
        clock.unix = 300.5;
        w.advance(cfg.fade_seconds / 2, {1280, 720});
    }
    for (int i = 0; i < 60; ++i) {
        clock.unix = which == 3 ? (i % 2 ? 299.5 : 300.5) : clock.unix + dt;
        w.advance(dt, {1280, 720});
    }
    int frame = 0;
    for (auto _ : state) {
        clock.unix = which == 3 ? (++frame % 2 ? 299.5 : 300.5) : clock.unix + dt;
        w.advance(dt, {1280, 720});
        canvas->clear({0.3f, 0.5f, 0.3f, 1});
        w.draw(*canvas);
    }
    state.counters["snow"] = w.weight("snow");
    state.counters["rain"] = w.weight("rain");
    engine::set_clock(nullptr);
}
BENCHMARK(BM_WeatherFrame)->ArgName("phase")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cloud field alone: one pixel of the picture.
void BM_CloudPixel(benchmark::State& state) {
    const tavri::WeatherClouds::Params p;
    double u = 0;
    for (auto _ : state) {
        u += 0.00137;
        if (u > 1) u -= 1;
        benchmark::DoNotOptimize(tavri::WeatherClouds::pixel(p, u, 0.4, 12.0, 1.0, 0.0, 16.0 / 9));
    }
}
BENCHMARK(BM_CloudPixel);

}  // namespace

int main(int argc, char** argv) {
    engine::use_headless_drivers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
