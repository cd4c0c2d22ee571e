// Encrypting one server tick's output: every peer's gathered batch (a few hundred bytes)
// written into its own TLS session on the pool, and its records read back out on the
// calling thread in the peers' order, as the server hands them to the transport; for 250
// and 1000 sessions, on the calling thread alone and on a pool of 2 and 4 threads. The
// transport itself is left out.
#include <benchmark/benchmark.h>

#include <openssl/crypto.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "net/net.hpp"
#include "net/server_cert.hpp"
#include "net/tls_channel.hpp"
#include "net/tls_context.hpp"
#include "net/worker_pool.hpp"

namespace {

using tavri::TlsChannel;

// The bytes one player gets per tick in the load runs (about 3.5 KB/s at 10 ticks a second).
constexpr size_t BATCH_BYTES = 380;

struct Sessions {
    tavri::SslCtxPtr server_ctx, client_ctx;
    std::vector<std::unique_ptr<TlsChannel>> servers, clients;

    explicit Sessions(size_t n) {
        const engine::ScratchDir dir("tavri-bench-seal");
        tavri::ServerCert cert;
        if (dir.path().empty() || !cert.obtain(dir.path())) std::abort();
        server_ctx = tavri::TlsContext::make_server(cert.key.get(), cert.cert.get());
        client_ctx = tavri::TlsContext::make_client(cert.cert_path);
        if (!server_ctx || !client_ctx) std::abort();
        for (size_t i = 0; i < n; ++i) {
            auto s = std::make_unique<TlsChannel>(server_ctx.get(), true, nullptr);
            auto c = std::make_unique<TlsChannel>(client_ctx.get(), false, tavri::Net::TLS_SERVER_NAME);
            c->start();
            for (int round = 0; round < 8 && !(s->handshake_done() && c->handshake_done()); ++round) {
                s->feed(c->take_outgoing());
                c->feed(s->take_outgoing());
            }
            if (!s->handshake_done() || !c->handshake_done()) std::abort();
            s->take_outgoing();
            servers.push_back(std::move(s));
            clients.push_back(std::move(c));
        }
    }
};

Sessions& sessions() {
    static Sessions all(1000);
    return all;
}

void BM_SealTickOutput(benchmark::State& state) {
    const auto peers = static_cast<size_t>(state.range(0));
    tavri::WorkerPool pool(static_cast<unsigned>(state.range(1)), [] { OPENSSL_thread_stop(); });
    Sessions& all = sessions();
    const std::string batch(BATCH_BYTES, 'b');
    std::vector<std::string> out(peers, std::string(2 * BATCH_BYTES, '\0'));
    const std::function<void(size_t)> seal = [&](size_t i) { all.servers[i]->write(batch); };
    const std::function<void(size_t)> read = [&](size_t i) {
        all.servers[i]->read_outgoing(out[i].data(), out[i].size());
    };
    for (auto _ : state) pool.run_in_order(peers, seal, read, tavri::Net::SEAL_GRAIN);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * peers));
}
BENCHMARK(BM_SealTickOutput)
    ->ArgNames({"peers", "threads"})
    ->ArgsProduct({{250, 1000}, {1, 2, 4}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::LogCapture quiet;  // the certificate's console lines would bury the table
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
