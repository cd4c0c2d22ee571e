// Per-frame costs of the pieces drawn for every character and item cell: an outfit that
// walks (one rebuild of its picture list per animation step) and draws on the software
// canvas, and the marks of an enchanted item cell rebuilt for the next frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/assets.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/canvas.hpp"

namespace {

void use_package() {
    static bool done = [] {
        setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 0);
        tavri::Assets::instance().load();
        tavri::Items::instance().load();
        return true;
    }();
    (void)done;
}

void BM_OutfitWalkStep(benchmark::State& state) {
    use_package();
    auto outfit = tavri::Outfit::from_data(tavri::Outfit::default_data("female", "wizard", "c68642", "b3281e"));
    outfit->set_state("right", true);
    for (auto _ : state) {
        outfit->process(tavri::Outfit::FRAME_TIME);  // every call steps a frame and rebuilds
        benchmark::DoNotOptimize(outfit->pictures().data());
    }
}
BENCHMARK(BM_OutfitWalkStep);

void BM_OutfitDraw(benchmark::State& state) {
    use_package();
    auto canvas = engine::Canvas::offscreen(256, 256);
    auto outfit = tavri::Outfit::from_data(
        tavri::Outfit::default_data("male", "warrior", "e0ac7e", "2b1b10", engine::Json{{"eye_color", "2d7a3d"}}));
    outfit->set_state("down", true);
    for (auto _ : state) {
        outfit->process(tavri::Outfit::FRAME_TIME);
        outfit->draw(*canvas, {96, 96});
    }
}
BENCHMARK(BM_OutfitDraw);

void BM_EnchantedCellMarks(benchmark::State& state) {
    use_package();
    tavri::ItemIcons::instance().hooks.enchant_color = [](int64_t) { return engine::Color{0.5f, 1, 0.5f, 1}; };
    auto icon = tavri::ItemIcons::instance().icon(10630);  // tier 6 sword, enchant 3
    tavri::ItemSparkle sparkle(tavri::ItemSparkle::Host::ui);
    engine::Rect area{0, 0, 64, 64};
    size_t shapes = 0;
    for (auto _ : state) {
        sparkle.update(1.0 / 60, icon);
        auto back = sparkle.backdrop(area);
        auto over = sparkle.overlay(area);
        shapes = back.size() + over.size();
        benchmark::DoNotOptimize(shapes);
    }
    state.counters["shapes"] = double(shapes);
}
BENCHMARK(BM_EnchantedCellMarks);

}  // namespace

BENCHMARK_MAIN();
