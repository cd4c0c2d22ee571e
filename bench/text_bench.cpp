// Text: redraws of cached labels (the common case: a head-up display drawn every frame),
// against labels whose text changes every frame (every line rasterised again).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/label.hpp"

using namespace engine;

namespace {

// Builds a 1280x720 offscreen canvas and a widget tree of n labels, which both benchmarks then
// draw through the root. The constructor loads the fonts, sets the theme and lays the tree out
// once, so none of that falls inside a timed loop.
struct Board {
    std::unique_ptr<Canvas> canvas = Canvas::offscreen(1280, 720);
    GuiRoot root{{1280, 720}};
    std::vector<Label*> labels;
    explicit Board(int n) {
        FontLibrary::global().use_default_faces(TAVRI_BENCH_PACKAGE_DIR);
        // A copy, so the thicker outline stays out of the shared fallback theme.
        auto th = std::make_shared<Theme>(*Theme::fallback());
        th->outline = 3;
        root.top().set_theme(th);
        for (int i = 0; i < n; ++i) {
            auto* l = root.top().add<Label>("HP 120/150  Lv " + std::to_string(i) + "  Selamat datang");
            // Four columns 320 px apart, rows 24 px apart: label 5 lands at (320, 24), and label
            // 99 at (960, 576).
            l->set_position({float(i % 4 * 320), float(i / 4 * 24 % 700)});
            labels.push_back(l);
        }
        root.layout();
    }
};

void BM_CachedLabelRedraw(benchmark::State& state) {
    Board b(int(state.range(0)));
    b.root.draw(*b.canvas);  // fills the cache
    for (auto _ : state) b.root.draw(*b.canvas);
    state.counters["labels_per_s"] = benchmark::Counter(double(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}

void BM_ChangingLabelRedraw(benchmark::State& state) {
    Board b(int(state.range(0)));
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        // The number differs for each label and frame while there are at most 1000 labels: frame 1
        // ends at 1099 with 100 labels, frame 2 starts at 2000. No line drawn earlier can be
        // reused.
        for (size_t i = 0; i < b.labels.size(); ++i) b.labels[i]->set_text("HP 120/150  Lv " + std::to_string(frame * 1000 + long(i)) + "  Selamat datang");
        b.root.draw(*b.canvas);
    }
    state.counters["labels_per_s"] = benchmark::Counter(double(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CachedLabelRedraw)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangingLabelRedraw)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
