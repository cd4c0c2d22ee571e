// Client frame time of the world screen: the sample character takes the town walk (the
// main street through the busiest part of the town, the camera following), with the
// activities installed and the weather over the view, with and without the head-up
// display. Reports frames per second at 1280 x 720 and 1920 x 1080 under each weather
// phase and while the night fades into the rain (night veil, cloud shadows and streaks at
// once) and the rain into the snow (both kinds of particles at once), with the frame
// time's median, 99th percentile and longest frame (`p50_ms`, `p99_ms`, `max_ms`).
//
// In the same run, after every world frame, a plain program draws the same map tiles and
// map sprites the frame showed, one bare renderer copy each, onto a cleared canvas:
// `plain_fps` is its rate, `plain_p50_ms` its median and `x_plain` how many times longer
// the world frame's median is (`x_plain_mean` the same of the means). Both sides are timed
// alike: each begins warm, on the same core, right after the other (each first every other
// frame), and ends with the canvas presented, which offscreen only runs what the renderer
// still holds. Every run takes the whole walk there and back, so runs compare frame for
// frame.
//
// By default both draw on the software renderer, offscreen. With --window they draw in a
// real window on the renderer SDL gives it (OpenGL here), each frame presented; the label
// names the renderer. `cpu_ms` and `plain_cpu_ms` are the processor time a frame took on
// all of the program's threads (a software GL driver rasterises on threads of its own),
// which other work on a busy machine stretches far less than the clock time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/data_services.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/frame_times.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/gfx/plain_copy_baseline.hpp"
#include "engine/gfx/window.hpp"
#include "headless_bench.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/town_walk.hpp"
#include "screens/shots/world_shots.hpp"
#include "engine/ui/window_stack.hpp"
#include "world/map_view.hpp"
#include "world/player_movement.hpp"
#include "world/weather.hpp"
#include "world/weather_settings.hpp"
#include "world/world.hpp"
#include "world/world_hud.hpp"

namespace {

constexpr double STEP = tavri::TownWalk::FRAME;
// The street there and back.
constexpr int WALK_FRAMES = 2 * (tavri::TownWalk::LAST_X - tavri::TownWalk::FIRST_X) * tavri::TownWalk::FRAMES_PER_CELL;
// In the order of the benchmark's `phase` argument.
const char* const PHASES[] = {"snow", "night", "rain", "night>rain", "rain>snow"};
bool g_window = false;

bool touches(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The map's tiles and sprites in view, in drawing order, as device-pixel copies.
void plain_pieces(tavri::World& world, std::vector<engine::PlainCopyBaseline::Piece>& out) {
    out.clear();
    const engine::Rect seen = world.cam().visible_rect();
    const engine::Transform2D tr = world.cam().transform();
    auto add = [&](const engine::TextureRef& tex, engine::Vec2 pos, engine::Vec2 size, bool mirrored) {
        if (!tex || !touches({pos.x, pos.y, size.x, size.y}, seen)) return;
        const engine::Vec2 d = tr.apply(pos);
        out.push_back({tex, int(std::floor(d.x)), int(std::floor(d.y)), mirrored});
    };
    using tavri::MapView;
    const MapView& view = *world.view();
    std::vector<const MapView::Picture*> sorted;
    for (MapView::Layer layer : {MapView::GROUND, MapView::BORDER}) {
        for (const auto& [k, chunk] : view.chunks(layer))
            if (touches(chunk.extent(), seen))
                for (const auto& it : chunk.items()) add(it.tex, it.pos, it.size, it.mirrored);
        for (const auto& p : view.pictures())
            if (p.layer == layer) add(p.tex, p.pos, p.size, p.mirrored);
    }
    for (const auto& p : view.pictures())
        if (p.layer == MapView::OBJECTS) sorted.push_back(&p);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->foot_y < b->foot_y; });
    for (const auto* p : sorted) add(p->tex, p->pos, p->size, p->mirrored);
    for (const auto& p : view.pictures())
        if (p.layer == MapView::OVER) add(p.tex, p.pos, p.size, p.mirrored);
}

// The measured frame on its own, so that a profiler can be told to count only it
// (valgrind --tool=callgrind --toggle-collect='*measured_frame*').
[[gnu::noinline]] void measured_frame(tavri::ClientShell& shell, engine::Canvas& canvas) {
    shell.frame(STEP, &canvas);
    // Not a tail call: the profiler sees the frame end.
    benchmark::ClobberMemory();
}

double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Processor time of every thread of the program so far.
double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6;
}

void BM_WorldFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), which = int(state.range(2));
    const bool hud = state.range(3) != 0;
    tavri::DataServices::start(false);
    engine::FontLibrary::global().use_default_faces(engine::data_dir());
    const tavri::WeatherSettings cfg = tavri::WeatherSettings::load();
    const tavri::TownWalk walk(cfg, PHASES[which], 1'700'000'000);
    tavri::TownWalk::WeatherClock clock;
    clock.unix = walk.start_moment();
    engine::set_clock(&clock);
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Canvas> offscreen;
    if (g_window) {
        std::string why;
        window = engine::Window::open("world_frame", w, h, false, &why);
        if (!window) return state.SkipWithError(("no window: " + why).c_str());
    } else {
        offscreen = engine::Canvas::offscreen(w, h);
        if (!offscreen) return state.SkipWithError("no offscreen canvas");
    }
    engine::Canvas& canvas = window ? window->canvas() : *offscreen;
    {
        tavri::ClientShell shell(canvas.size());
        if (!hud) tavri::WorldHud::install(nullptr);
        tavri::World* world = tavri::WorldShots::enter(shell, tavri::WorldShots::sample_character());
        if (!world || !world->weather()) return state.SkipWithError("world did not start");
        if (hud && !world->hud()) return state.SkipWithError("no head-up display");
        // The weather settles undrawn: a fade is held around halfway, the weights swaying
        // between three and five eighths and the change announced as often as a real fade
        // would announce it (not each frame).
        double elapsed = 0;
        for (; elapsed < walk.settle_seconds(); elapsed += STEP) {
            walk.apply(*world, clock, elapsed);
            shell.frame(STEP, nullptr);
        }
        // The first-run letter of the fresh character is closed: the frame measured is the
        // world with its head-up display.
        world->windows().close_all();
        shell.frame(STEP, nullptr);
        std::vector<engine::PlainCopyBaseline::Piece> pieces;
        auto plain_frame = [&] {
            engine::PlainCopyBaseline::clear(canvas, {0, 0, 0, 1});
            engine::PlainCopyBaseline::draw(canvas, pieces);
            canvas.present();
        };
        // A few drawn frames on each side fill the caches of texts, map chunks and the
        // renderer's textures before timing starts.
        for (int i = 0; i < 10; ++i) {
            shell.frame(STEP, &canvas);
            canvas.present();
            plain_pieces(*world, pieces);
            plain_frame();
        }
        using Clock = std::chrono::steady_clock;
        engine::FrameTimes world_ms, plain_ms;
        double world_cpu = 0, plain_cpu = 0;
        auto time_world = [&] {
            const double c0 = process_cpu_ms();
            const auto t0 = Clock::now();
            measured_frame(shell, canvas);
            canvas.present();
            const auto t1 = Clock::now();
            world_cpu += process_cpu_ms() - c0;
            world_ms.add(ms_between(t0, t1));
        };
        auto time_plain = [&] {
            const double c0 = process_cpu_ms();
            const auto t0 = Clock::now();
            plain_frame();
            const auto t1 = Clock::now();
            plain_cpu += process_cpu_ms() - c0;
            plain_ms.add(ms_between(t0, t1));
        };
        for (auto _ : state) {
            elapsed += STEP;
            walk.apply(*world, clock, elapsed);
            // Each side goes first every other frame, so that neither always finds the
            // caches as the other left them; going first, the plain side draws the
            // pieces of the frame before.
            const bool plain_first = world_ms.count() % 2 == 1;
            if (plain_first) {
                state.PauseTiming();
                time_plain();
                state.ResumeTiming();
            }
            time_world();
            state.PauseTiming();
            plain_pieces(*world, pieces);
            if (!plain_first) time_plain();
            state.ResumeTiming();
        }
        state.SetLabel(std::string(PHASES[which]) + (hud ? " hud" : "") + (window ? " " + canvas.renderer_name() : ""));
        const double plain_s = plain_ms.total_ms() / 1000;
        state.counters["plain_fps"] = plain_s > 0 ? double(plain_ms.count()) / plain_s : 0;
        state.counters["x_plain"] = plain_ms.p50() > 0 ? world_ms.p50() / plain_ms.p50() : 0;
        state.counters["x_plain_mean"] = plain_s > 0 ? world_ms.total_ms() / plain_ms.total_ms() : 0;
        state.counters["p50_ms"] = world_ms.p50();
        state.counters["p99_ms"] = world_ms.p99();
        state.counters["max_ms"] = world_ms.max();
        state.counters["plain_p50_ms"] = plain_ms.p50();
        const double frames = double(std::max<size_t>(1, world_ms.count()));
        state.counters["cpu_ms"] = world_cpu / frames;
        state.counters["plain_cpu_ms"] = plain_cpu / frames;
        for (const char* p : {"snow", "night", "rain"}) state.counters[p] = world->weather()->weight(p);
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    engine::set_clock(nullptr);
}
BENCHMARK(BM_WorldFrame)
    ->ArgNames({"w", "h", "phase", "hud"})
    ->ArgsProduct({{1280}, {720}, {0, 1, 2, 3, 4}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(WALK_FRAMES)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // --window: a real window on the display's renderer instead of the offscreen canvas.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::string(argv[i]) == "--window")
            g_window = true;
        else
            args.push_back(argv[i]);
    int n = int(args.size());
    if (!g_window) return bench::run_headless(n, args.data());
    bench::private_folders();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
