// Client frame time of the world screen on the software renderer, offscreen: the sample
// character walks the main street through the busiest part of the town while the camera
// follows, with the activities installed and the weather over the view, with and without
// the head-up display. Reports frames per second at 1280 x 720 and 1920 x 1080 under each
// weather phase and while the night fades into the rain (night veil, cloud shadows and
// streaks at once) and the rain into the snow (both kinds of particles at once).
//
// In the same run, after every world frame, a plain program draws the same map tiles and
// map sprites the frame showed, one bare renderer copy each, onto a cleared canvas:
// `plain_fps` is its rate and `x_plain` how many times longer the world frame takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/data_services.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/gfx/plain_copy_baseline.hpp"
#include "headless_bench.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "engine/ui/window_stack.hpp"
#include "world/map_view.hpp"
#include "world/player_movement.hpp"
#include "world/weather.hpp"
#include "world/weather_settings.hpp"
#include "world/world.hpp"
#include "world/world_hud.hpp"

namespace {

constexpr double STEP = 1.0 / 60.0;
const char* const PHASES[] = {"snow", "night", "rain", "night>rain", "rain>snow"};

// The wall-clock moment where a phase begins under the packaged settings.
double start_of(const tavri::WeatherSettings& cfg, const std::string& phase) { return cfg.moment_in(phase, 1) - 1; }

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
[[gnu::noinline]] void measured_frame(tavri::ClientShell& shell, engine::Canvas& canvas) { shell.frame(STEP, &canvas); }

void BM_WorldFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), which = int(state.range(2));
    const bool hud = state.range(3) != 0;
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
        if (!hud) tavri::WorldHud::install(nullptr);
        tavri::World* world = tavri::WorldShots::enter(shell, tavri::WorldShots::sample_character());
        if (!world || !world->weather()) return state.SkipWithError("world did not start");
        if (hud && !world->hud()) return state.SkipWithError("no head-up display");
        const int quarter = int(cfg.fade_seconds / 4 / STEP);
        const int warm = fade ? quarter * 3 / 2 - 60 : 0;
        // Frame `i` of the swaying fade: forward while rising, back while falling.
        auto sway = [&](int i) { return (i / quarter) % 2 ? boundary - 0.5 : boundary + 0.5; };
        for (int i = 0; i < warm; ++i) {
            clock.unix = boundary + 0.5;
            shell.frame(STEP, nullptr);
        }
        for (int i = 0; i < 90; ++i) {
            clock.unix = fade ? sway(0) : clock.unix + STEP;
            shell.frame(STEP, nullptr);
        }
        // The first-run letter of the fresh character is closed: the frame measured is the
        // world with its head-up display.
        world->windows().close_all();
        shell.frame(STEP, nullptr);
        // A few drawn frames fill the caches of texts and map chunks before timing starts.
        for (int i = 0; i < 10; ++i) shell.frame(STEP, canvas.get());
        // Along the town's main street, there and back, one cell per eight frames.
        const int y = world->map().start.y, x0 = 12, x1 = 60;
        int frame = 0;
        using Clock = std::chrono::steady_clock;
        double world_s = 0, plain_s = 0;
        std::vector<engine::PlainCopyBaseline::Piece> pieces;
        for (auto _ : state) {
            const int step = (frame / 8) % (2 * (x1 - x0));
            const int x = step < x1 - x0 ? x0 + step : x1 - (step - (x1 - x0));
            if (frame % 8 == 0) world->movement().place({x, y});
            clock.unix = fade ? sway(frame) : clock.unix + STEP;
            const auto t0 = Clock::now();
            measured_frame(shell, *canvas);
            const auto t1 = Clock::now();
            state.PauseTiming();
            plain_pieces(*world, pieces);
            const auto t2 = Clock::now();
            canvas->clear({0, 0, 0, 1});
            engine::PlainCopyBaseline::draw(*canvas, pieces);
            canvas->read_pixels();  // the copies are done when their pixels can be read
            const auto t3 = Clock::now();
            state.ResumeTiming();
            world_s += std::chrono::duration<double>(t1 - t0).count();
            plain_s += std::chrono::duration<double>(t3 - t2).count();
            ++frame;
        }
        state.SetLabel(std::string(PHASES[which]) + (hud ? " hud" : ""));
        state.counters["plain_fps"] = plain_s > 0 ? frame / plain_s : 0;
        state.counters["x_plain"] = plain_s > 0 ? world_s / plain_s : 0;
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
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }
