// Sprite throughput on the software renderer, offscreen at 1280x720: 64x64 sprites from
// one atlas, drawn through the drawing layer (draw list, sprites with modulate and
// mirroring) and with plain renderer copies of the same regions in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/rng.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/draw_list.hpp"
#include "engine/gfx/plain_copy_baseline.hpp"
#include "engine/gfx/sprite.hpp"

using namespace engine;

namespace {

struct Scene {
    std::unique_ptr<Canvas> canvas = Canvas::offscreen(1280, 720);
    TextureRef atlas;
    std::vector<Sprite> sprites;
    std::vector<Vec2> at;
    std::vector<PlainCopyBaseline::Item> plain;

    explicit Scene(int n) {
        // A 512x512 atlas of 64 cells, each a distinct opaque picture with a clear border.
        Image img(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                bool edge = x % 64 < 4 || y % 64 < 4;
                img.set(x, y, edge ? Pixel{} : Pixel{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
            }
        atlas = Texture::from_image(std::move(img));
        Rng rng(42);
        for (int i = 0; i < n; ++i) {
            int cell = int(rng.next_u32() % 64);
            Sprite s;
            s.texture = atlas;
            s.region = Rect{float(cell % 8 * 64), float(cell / 8 * 64), 64, 64};
            s.mirrored = i % 3 == 0;
            s.offset = {0, -32};
            Vec2 p{float(rng.next_u32() % 1216), float(rng.next_u32() % 656) + 32};
            sprites.push_back(s);
            at.push_back(p);
            Rect d = s.dest(p);
            plain.push_back({int(s.region->x), int(s.region->y), 64, 64, int(d.x), int(d.y)});
        }
    }

    void draw_layer() {
        DrawList list;
        for (size_t i = 0; i < sprites.size(); ++i)
            list.add_sorted(1, 0, at[i].y, [this, i](Canvas& c) { sprites[i].draw(c, at[i]); });
        list.flush(*canvas);
    }
    void draw_plain() { PlainCopyBaseline::draw(*canvas, atlas, plain); }
};

// Frames of n sprites drawn one way; reports sprites and frames per second.
template <class Draw>
void run_frames(benchmark::State& state, Draw draw) {
    Scene s(int(state.range(0)));
    for (auto _ : state) {
        s.canvas->clear({0, 0, 0, 1});
        draw(s);
    }
    state.counters["sprites_per_s"] = benchmark::Counter(double(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SpritesThroughLayer(benchmark::State& state) { run_frames(state, [](Scene& s) { s.draw_layer(); }); }
void BM_SpritesPlainCopy(benchmark::State& state) { run_frames(state, [](Scene& s) { s.draw_plain(); }); }

// Both ways, interleaved frame by frame so machine noise hits them alike.
void BM_SpriteLayerOverhead(benchmark::State& state) {
    Scene s(int(state.range(0)));
    using clock = std::chrono::steady_clock;
    double layer = 0, plain = 0;
    for (auto _ : state) {
        s.canvas->clear({0, 0, 0, 1});
        auto t0 = clock::now();
        s.draw_layer();
        auto t1 = clock::now();
        s.canvas->clear({0, 0, 0, 1});
        auto t2 = clock::now();
        s.draw_plain();
        auto t3 = clock::now();
        layer += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t3 - t2).count();
    }
    double n = double(state.iterations() * state.range(0));
    state.counters["layer_sprites_per_s"] = n / layer;
    state.counters["plain_sprites_per_s"] = n / plain;
    state.counters["overhead_pct"] = (layer / plain - 1) * 100;
}

}  // namespace

BENCHMARK(BM_SpritesThroughLayer)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesPlainCopy)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteLayerOverhead)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
