// What a leader board rebuild costs the dedicated server on its main loop, at most once a
// minute, for 1000 and 5000 stored characters (new characters' saves plus gathering and kill
// counts): the first one, which reads and parses every character file; a later one with no
// file changed and with 1% of them saved again since; and a query from the kept rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/file_stamps.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "server/server_config.hpp"
#include "server/server_core.hpp"
#include "bench_folders.hpp"
#include "server/server_link.hpp"

namespace {

using engine::Json;

// A core over `chars` stored characters, each a new character's record with some play on it.
std::unique_ptr<tavri::ServerCore> core_with(int64_t chars) {
    if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
    // Thousands of files a run: the folders go when the program ends.
    static std::vector<std::unique_ptr<engine::ScratchDir>> folders;
    folders.push_back(std::make_unique<engine::ScratchDir>("tavri-bench"));
    if (!folders.back()->path().empty()) setenv("TAVRI_USER_DIR", folders.back()->path().c_str(), 1);
    Json cfg = Json::object();
    for (const auto& e : tavri::ServerConfig::defaults()) cfg[std::string(e.key)] = e.def;
    cfg["status_file"] = "";
    cfg["password_iterations"] = 1;
    cfg["char_ops_burst"] = 10;
    auto core = std::make_unique<tavri::ServerCore>(std::make_unique<bench::QuietLink>(), cfg);
    core->handle_auth(2, Json{{"v", 1}, {"op", "register"}, {"user", "benchuser"}, {"pass", "geheim123"}});
    core->char_create(2, "Contoh", Json::object());
    Json rec = core->load_char("Contoh");
    for (int64_t i = 0; i < chars; ++i) {
        rec["name"] = "Pemain " + std::to_string(i);
        Json& save = rec["save"];
        save["level"] = 1 + i % 90;
        save["xp"] = i * 37 % 5000;
        save["stats"]["pk"] = i % 7;
        save["stats"]["pd"] = i % 5;
        for (const char* kind : {"wood", "ore", "fish", "hide"}) save["gather"][kind] = {{"lv", 1 + i % 40}, {"xp", i % 300}};
        core->save_char(rec);
    }
    return core;
}

// Every character file as if saved `ago` before now.
void saved_ago(const tavri::ServerCore& core, std::chrono::seconds ago) {
    const auto then = std::filesystem::file_time_type::clock::now() - ago;
    for (const auto& e : std::filesystem::directory_iterator(core.char_dir()))
        std::filesystem::last_write_time(e.path(), then);
}

void BM_RankingsRebuild(benchmark::State& state) {
    auto core = core_with(state.range(0));
    for (auto _ : state) {
        tavri::Rankings fresh(*core);  // a fresh one builds on its first query
        benchmark::DoNotOptimize(fresh.query("level", "all", "Pemain 73"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RankingsRebuild)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A rebuild a minute after the last, with `changed` in a hundred of the files saved again
// in between (their new time a few seconds old, as most saves of the past minute are).
void rebuild_after_saves(benchmark::State& state, int64_t changed_per_100) {
    const int64_t chars = state.range(0);
    auto core = core_with(chars);
    saved_ago(*core, std::chrono::hours(1));
    engine::FakeClock clock;
    engine::set_clock(&clock);
    tavri::Rankings boards(*core);
    boards.query("level", "all", "");
    const int64_t changed = chars * changed_per_100 / 100;
    int64_t next = 0, bump = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++bump;
        for (int64_t i = 0; i < changed; ++i, next = (next + 1) % chars) {
            const std::string name = "Pemain " + std::to_string(next);
            Json rec = core->load_char(name);
            rec["save"]["xp"] = engine::json_int(rec["save"], "xp", 0) + bump;
            core->save_char(rec);
            std::filesystem::last_write_time(core->char_path(name),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10));
        }
        clock.engine += tavri::Rankings::kCacheLife;
        state.ResumeTiming();
        benchmark::DoNotOptimize(boards.query("level", "all", "Pemain 73"));
    }
    engine::set_clock(nullptr);
    state.SetItemsProcessed(state.iterations() * chars);
}

void BM_RankingsRebuildNothingChanged(benchmark::State& state) { rebuild_after_saves(state, 0); }
BENCHMARK(BM_RankingsRebuildNothingChanged)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_RankingsRebuildOnePercentChanged(benchmark::State& state) { rebuild_after_saves(state, 1); }
BENCHMARK(BM_RankingsRebuildOnePercentChanged)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The floor under a rebuild with nothing changed: listing the folder with one stat a file.
void BM_CharFolderStamps(benchmark::State& state) {
    auto core = core_with(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine::list_file_stamps(core->char_dir()));
}
BENCHMARK(BM_CharFolderStamps)->Arg(5000)->Unit(benchmark::kMillisecond);

// Between rebuilds: scoring and sorting the kept rows only.
void BM_RankingsFromKeptRows(benchmark::State& state) {
    auto core = core_with(state.range(0));
    tavri::Rankings boards(*core);
    boards.query("level", "all", "");
    for (auto _ : state) benchmark::DoNotOptimize(boards.query("gather", "all", "Pemain 73"));
}
BENCHMARK(BM_RankingsFromKeptRows)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
