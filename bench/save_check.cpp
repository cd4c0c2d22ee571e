// What one client save costs the dedicated server: a full character (every bag cell and
// all 2000 warehouse cells filled) checked against the last accepted save and merged in,
// stats refreshed, as `save` does for each proposal; and the same with the proposal's
// text decoded first. The file write is left out (it runs every 10 s, not per save).
// Each run reports the median and the tail of single saves (p50/p90/p99/max_ms): a server
// saving for hundreds of players feels its slow saves, not its average one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/core/clock.hpp"
#include "bench_folders.hpp"
#include "engine/core/json.hpp"
#include "server/server_config.hpp"
#include "server/server_core.hpp"
#include "server/server_link.hpp"

namespace {

using engine::Json;
using tavri::BagEntry;
using tavri::Inventory;

// A late-game warrior with nothing left empty; stackable items only, so that loading
// keeps every cell as it is.
Json full_save() {
    Inventory inv;
    inv.hooks.is_server = [] { return true; };
    inv.load_from_dict(Json{{"name", "Bench"}, {"vocation", "warrior"}, {"level", 40}}, Json());
    std::vector<int64_t> ids;
    const tavri::Items& items = tavri::Items::instance();
    for (auto it = items.defs().begin(); it != items.defs().end(); ++it) {
        const int64_t id = std::strtoll(it.key().c_str(), nullptr, 10);
        if (items.is_stackable(id) && !Inventory::has_dur(id)) ids.push_back(id);
    }
    size_t k = 0;
    for (auto& c : inv.bag) c = BagEntry{ids[k++ % ids.size()], 7, -1};
    for (size_t t = 0; t < tavri::Inventory::WH_TABS; ++t)
        for (auto& c : inv.wh_tabs[t]) c = BagEntry{ids[k++ % ids.size()], 3, -1};
    inv.equip = {{"weapon", 97}, {"armor", 99}};
    for (int q = 0; q < 60; ++q) inv.quests["q" + std::to_string(q)] = tavri::QuestEntry{"done", Json::array({1, 2}), false};
    for (int m = 0; m < 40; ++m) inv.stats.kills["monster_" + std::to_string(m)] = m * 31;
    return inv.to_dict();
}

struct Server {
    engine::FakeClock clock;
    std::unique_ptr<tavri::ServerCore> core;
    Json proposal[2];

    Server() {
        bench::private_folders();
        engine::set_clock(&clock);
        tavri::Items::instance().load();
        Json cfg = Json::object();
        for (const auto& e : tavri::ServerConfig::defaults()) cfg[std::string(e.key)] = e.def;
        cfg["status_file"] = "";
        cfg["password_iterations"] = 1000;
        cfg["save_disk_interval"] = 1e12;
        core = std::make_unique<tavri::ServerCore>(std::make_unique<bench::QuietLink>(), cfg);
        core->handle_auth(2, Json{{"v", 1}, {"op", "register"}, {"user", "benchuser"}, {"pass", "geheim123"}});
        core->char_create(2, "Bench", Json::object());
        Json rec = core->load_char("Bench");
        rec["save"] = full_save();
        core->save_char(rec);
        core->play(2, "Bench");
        proposal[0] = proposal[1] = core->sessions.at(2).character.save;
        proposal[1]["gold"] = engine::json_int(proposal[0], "gold", 0) + 1;
    }
    ~Server() { engine::set_clock(nullptr); }
};

Server& server() {
    static Server s;
    return s;
}

size_t warehouse_cells(const Json& save) { return engine::json_object(save, "whs").size(); }

// The time of each single iteration, handed to benchmark as its manual time and summed up
// as the median and the tail.
class Tail {
public:
    void start() { t0_ = std::chrono::steady_clock::now(); }
    void stop(benchmark::State& state) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
        samples_.push_back(s);
        state.SetIterationTime(s);
    }
    void report(benchmark::State& state) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        auto at = [this](double q) { return samples_[static_cast<size_t>(q * static_cast<double>(samples_.size() - 1))] * 1e3; };
        state.counters["p50_ms"] = at(0.5);
        state.counters["p90_ms"] = at(0.9);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = samples_.back() * 1e3;
    }

private:
    std::chrono::steady_clock::time_point t0_;
    std::vector<double> samples_;
};

// The proposal arrives as a record of its own, decoded from the client's message, which
// the server may take apart; the copy handed over is made outside the timing.
void BM_SaveCheckedAndMerged(benchmark::State& state) {
    Server& s = server();
    Tail tail;
    int i = 0;
    for (auto _ : state) {
        s.clock.advance(3);
        Json p = s.proposal[++i & 1];
        tail.start();
        const std::string why = s.core->save(2, std::move(p), false, s.core->session(2).saves.rev);
        tail.stop(state);
        if (!why.empty()) state.SkipWithError(why.c_str());
    }
    tail.report(state);
    state.counters["wh_cells"] = static_cast<double>(warehouse_cells(s.proposal[0]));
}
BENCHMARK(BM_SaveCheckedAndMerged)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SaveDecodedCheckedAndMerged(benchmark::State& state) {
    Server& s = server();
    const std::string text[2] = {engine::dump_compact(s.proposal[0]), engine::dump_compact(s.proposal[1])};
    Tail tail;
    int i = 0;
    for (auto _ : state) {
        s.clock.advance(3);
        tail.start();
        std::optional<Json> p = engine::parse_json(text[++i & 1]);
        const std::string why = s.core->save(2, std::move(*p), false, s.core->session(2).saves.rev);
        tail.stop(state);
        if (!why.empty()) state.SkipWithError(why.c_str());
    }
    tail.report(state);
    state.counters["bytes"] = static_cast<double>(text[0].size());
}
BENCHMARK(BM_SaveDecodedCheckedAndMerged)->Unit(benchmark::kMillisecond)->UseManualTime();

// The parts of one save: the check alone, and the state read from the merged record.
void BM_CheckOnly(benchmark::State& state) {
    Server& s = server();
    const tavri::PlayerSession& ps = s.core->sessions.at(2);
    const tavri::SaveAllowance::Amounts allowed = ps.saves.allowance.available(s.core->nowf() + 60, s.core->val.rates());
    Tail tail;
    for (auto _ : state) {
        tail.start();
        const std::string why = s.core->val.check(ps.character.save, s.proposal[1], 3.0,
                                                  tavri::Validator::Ledger{ps.saves.pick, 0, ps.account.wh_open}, allowed);
        tail.stop(state);
        if (!why.empty()) state.SkipWithError(why.c_str());
    }
    tail.report(state);
}
BENCHMARK(BM_CheckOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StateLoad(benchmark::State& state) {
    Server& s = server();
    Inventory& inv = s.core->state(2);
    const Json summary{{"name", "Bench"}, {"vocation", "warrior"}};
    Tail tail;
    for (auto _ : state) {
        tail.start();
        inv.load_from_dict(summary, s.proposal[1]);
        tail.stop(state);
    }
    tail.report(state);
}
BENCHMARK(BM_StateLoad)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Copy(benchmark::State& state) {
    Server& s = server();
    Tail tail;
    for (auto _ : state) {
        tail.start();
        Json c = tavri::ServerCore::clean_save(s.proposal[1]);
        benchmark::DoNotOptimize(c);
        tail.stop(state);
    }
    tail.report(state);
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
