// Per-frame costs of the game data services on the packaged tables: an item lookup
// (bag, tooltip and stat code ask many per frame), a cached picture lookup (map tiles ask one per animated frame), the creature-sprite lookup, a translated
// text with an argument, the audio node trees of many live effects on the device-less
// backend, and the one-off preload list over the sample map.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/assets.hpp"
#include "core/items.hpp"
#include "core/lang.hpp"
#include "core/sound.hpp"

namespace {

void use_package() {
    static bool done = [] {
        if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
        return true;
    }();
    (void)done;
}

void BM_ItemLookup(benchmark::State& state) {
    use_package();
    const auto& items = tavri::Items::instance();
    std::vector<int64_t> ids;
    for (auto it = items.defs().begin(); it != items.defs().end(); ++it) ids.push_back(std::atoll(it.key().c_str()));
    if (ids.empty()) {
        state.SkipWithError("no packaged item table");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&items.get_item(ids[i]));
        i = (i + 1) % ids.size();
    }
    state.counters["items"] = double(ids.size());
}
BENCHMARK(BM_ItemLookup);

void BM_SpriteLookupCached(benchmark::State& state) {
    use_package();
    auto& assets = tavri::Assets::instance();
    std::vector<std::pair<int64_t, int64_t>> keys;
    for (auto p = assets.packs().begin(); p != assets.packs().end(); ++p)
        for (auto t = engine::json_object(p.value(), "tex").begin(); t != engine::json_object(p.value(), "tex").end(); ++t)
            keys.emplace_back(std::atoll(p.key().c_str()), std::atoll(t.key().c_str()));
    if (keys.empty()) {
        state.SkipWithError("no packaged sprite index");
        return;
    }
    for (auto& [p, t] : keys) assets.sprite(p, t);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&assets.sprite(keys[i].first, keys[i].second));
        i = (i + 1) % keys.size();
    }
    state.counters["pictures"] = double(keys.size());
}
BENCHMARK(BM_SpriteLookupCached);

void BM_MonsterForSprite(benchmark::State& state) {
    use_package();
    auto& items = tavri::Items::instance();
    items.monster_for_sprite(33, 1);
    int64_t si = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(items.monster_for_sprite(33, 1 + si % 20));
        ++si;
    }
}
BENCHMARK(BM_MonsterForSprite);

void BM_TranslateWithArgument(benchmark::State& state) {
    use_package();
    auto& lang = tavri::Lang::instance();
    for (auto _ : state) benchmark::DoNotOptimize(lang.t("id_level_levelnr_u", {int64_t{12}}));
}
BENCHMARK(BM_TranslateWithArgument);

void BM_SoundFrameWithLiveEffects(benchmark::State& state) {
    use_package();
    auto& sound = tavri::Sound::instance();
    sound.set_backend(nullptr);
    sound.reload();
    sound.play_music(23);
    // Effects the code plays, each one channel long.
    const int64_t fx[] = {1, 2, 3, 4, 6, 10, 11, 12, 13, 14, 16, 30, 31, 32, 35};
    size_t next = 0;
    for (auto _ : state) {
        for (size_t tries = 0; sound.sfx_channel_count() < size_t(state.range(0)) && tries < 4096; ++tries)
            sound.play_sfx(fx[next++ % std::size(fx)]);
        sound.process(1.0 / 60);
    }
    sound.stop_music();
    state.counters["effects"] = double(state.range(0));
}
BENCHMARK(BM_SoundFrameWithLiveEffects)->Arg(16)->Arg(256);

void BM_PreloadListOfTheSampleMap(benchmark::State& state) {
    use_package();
    auto& assets = tavri::Assets::instance();
    assets.load_map();
    size_t n = 0;
    for (auto _ : state) n = assets.atlas_paths_for_map().size();
    state.counters["sheets"] = double(n);
}
BENCHMARK(BM_PreloadListOfTheSampleMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
