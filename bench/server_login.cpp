// What one password login costs the dedicated server: the bare PBKDF2 check at the
// shipped 20000 iterations (logins per second) and a whole login through the server
// core, which runs on the main loop and so stalls it for that long.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench_folders.hpp"
#include "engine/core/json.hpp"
#include "headless_bench.hpp"
#include "server/accounts.hpp"
#include "server/server_config.hpp"
#include "server/server_core.hpp"
#include "server/server_link.hpp"

namespace {

using engine::Json;

void BM_Pbkdf2At20000(benchmark::State& state) {
    const std::string salt(16, '\x5a');
    for (auto _ : state) benchmark::DoNotOptimize(tavri::Accounts::pbkdf2("geheim123", salt, 20000));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Pbkdf2At20000)->Unit(benchmark::kMillisecond);

// One whole login (file read, hash, account write, session, token, character list)
// and the session end; the time per iteration is the main-loop stall of one login.
void BM_LoginStall(benchmark::State& state) {
    bench::private_folders();
    Json cfg = Json::object();
    for (const auto& e : tavri::ServerConfig::defaults()) cfg[std::string(e.key)] = e.def;
    cfg["status_file"] = "";
    tavri::ServerCore core(std::make_unique<bench::QuietLink>(), cfg);
    core.handle_auth(2, Json{{"v", 1}, {"op", "register"}, {"user", "benchuser"}, {"pass", "geheim123"}});
    core.on_left(2);
    const Json req{{"v", 1}, {"user", "benchuser"}, {"pass", "geheim123"}};
    for (auto _ : state) {
        Json r = core.handle_auth(2, req);
        if (!r.value("ok", false)) state.SkipWithError("login refused");
        core.on_left(2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoginStall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
