// What a leader board rebuild costs the dedicated server: every character file read and
// parsed on the main loop, at most once a minute, for 1000 and 5000 stored characters
// (new characters' saves plus gathering and kill counts); and a query from the kept rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "server/server_config.hpp"
#include "server/server_core.hpp"
#include "server/server_link.hpp"

namespace {

using engine::Json;

struct QuietLink : tavri::ServerLink {
    bool send(int, std::string_view, const Json&) override { return true; }
    void kick(int, std::string_view) override {}
    void replace_session(int, std::string_view) override {}
    std::string peer_ip(int) const override { return "127.0.0.1"; }
};

// A core over `chars` stored characters, each a new character's record with some play on it.
std::unique_ptr<tavri::ServerCore> core_with(int64_t chars) {
    if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavri-bench-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) setenv("TAVRI_USER_DIR", made, 1);
    Json cfg = Json::object();
    for (const auto& e : tavri::ServerConfig::defaults()) cfg[std::string(e.key)] = e.def;
    cfg["status_file"] = "";
    cfg["password_iterations"] = 1;
    cfg["char_ops_burst"] = 10;
    auto core = std::make_unique<tavri::ServerCore>(std::make_unique<QuietLink>(), cfg);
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

void BM_RankingsRebuild(benchmark::State& state) {
    auto core = core_with(state.range(0));
    for (auto _ : state) {
        tavri::Rankings fresh(*core);  // a fresh one builds on its first query
        benchmark::DoNotOptimize(fresh.query("level", "all", "Pemain 73"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RankingsRebuild)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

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
