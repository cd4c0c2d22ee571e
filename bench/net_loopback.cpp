// The network service on loopback: a full encrypted connect plus login
// exchange, procedure round trips inside a logged-in session, and the bytes
// one position update costs on the wire.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"
#include "net/rpc_codec.hpp"
#include "net/server_cert.hpp"
#include "net/stream_framer.hpp"
#include "net/tls_channel.hpp"
#include "net/tls_context.hpp"

namespace {

using tavri::Net;
using Json = Net::Json;

// Accepts every login and answers each position with a correction.
struct EchoServer : tavri::ServerHandler {
    Net& net;
    explicit EchoServer(Net& n) : net(n) {}
    Json handle_auth(int, const Json&) override {
        return Json{{"ok", true}, {"msg", ""}, {"account", Json::object()}, {"chars", Json::array()},
                    {"server", "bench"}, {"resume", std::string(48, 'a')}};
    }
    void on_left(int) override {}
    void add_routes(tavri::RpcRouter&) override {
        // Every position that arrives, in the world or not, is answered.
        net.heard = [this](int peer, const tavri::RpcProcedure& p, const Json& args) {
            // The reply carries just the first argument, the tile, wrapped in an array of its own:
            // [[7,120],"left",true] comes back as [[7,120]].
            if (p.name == "_srv_pos") net.send_rpc(peer, "_cl_correct", Json::array({args[0]}));
        };
    }
    void tick(double) override {}
};

// The one server the benchmarks share, with the folder its clients' certificate is kept in. A
// server that cannot start aborts the run, since nothing after it could be measured.
struct World {
    Net server;
    std::string data_dir;
    World() {
        server.set_server_factory([](Net& n, const Json&) { return std::make_unique<EchoServer>(n); });
        // Port 0 asks the system for a free port, so log_in reads the real one from hosted_port.
        if (server.start_server(Json{{"port", 0}, {"max_players", 64}}) != Net::Error::ok) std::abort();
        data_dir = engine::user_dir() + "/bench-data";
        std::filesystem::create_directories(data_dir + "/data");
        // Has to follow start_server, because the source is the certificate in the server's user
        // folder; copy_file throws if it is absent.
        std::filesystem::copy_file(engine::user_path("server/server_cert.crt"), data_dir + "/data/server_cert.crt",
                                   std::filesystem::copy_options::overwrite_existing);
        setenv("TAVRI_DATA_DIR", data_dir.c_str(), 1);
    }
};

World& world() {
    // Built on the first call, which comes after main has set TAVRI_USER_DIR. A namespace-scope
    // object would be constructed before main and miss that folder.
    static World w;
    return w;
}

// Polls both ends until done() or two seconds pass.
template <class Done>
bool run(Net& a, Net& b, Done done) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto until = last + std::chrono::seconds(2);
    while (!done()) {
        const auto now = clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // Both ends run on this one thread, so neither makes progress unless it is polled here.
        // The loop does not sleep, which keeps waiting time out of the round trips.
        a.poll(dt);
        b.poll(dt);
        if (now > until) return false;
    }
    return true;
}

bool log_in(Net& c) {
    Net& s = world().server;
    bool done = false, ok = false;
    // Connected before the connection starts so that no result can be missed.
    auto conn = c.online_result.connect([&](bool k, std::string) { done = true, ok = k; });
    c.connect_online("127.0.0.1", s.hosted_port, "bench", "secret");
    // The return value can be ignored: on a timeout the handler has not run and ok is still false.
    run(s, c, [&] { return done; });
    // The handler holds references to done and ok, so it must be gone before they leave scope; the
    // caller's Net lives on.
    conn.disconnect();
    return ok;
}

void BM_ConnectAndLogin(benchmark::State& state) {
    // Starts the server ahead of the loop, keeping its startup out of the first login's time.
    world();
    for (auto _ : state) {
        // A new client per iteration, so its construction, stop and destruction are timed along
        // with the login.
        Net c;
        if (!log_in(c)) {
            state.SkipWithError("login failed");
            break;
        }
        c.stop();
    }
    state.counters["logins/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConnectAndLogin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PositionRoundTrip(benchmark::State& state) {
    Net& s = world().server;
    Net c;
    if (!log_in(c)) {
        state.SkipWithError("login failed");
        return;
    }
    int got = 0;
    c.corrected.connect([&](tavri::Tile) { ++got; });
    int x = 0;
    for (auto _ : state) {
        // One update is in flight at a time: with 4 answers so far, the loop waits for the fifth
        // before sending again.
        const int want = got + 1;
        // x runs 1 to 499, then 0 at the 500th update, so consecutive updates name different
        // tiles.
        c.send_to_authority("_srv_pos", Json::array({Json::array({++x % 500, 120}), "left", true}));
        if (!run(s, c, [&] { return got >= want; })) {
            state.SkipWithError("no answer");
            break;
        }
    }
    state.counters["round trips/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    c.stop();
}
BENCHMARK(BM_PositionRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bytes of one position update: the procedure message, and what it becomes
// as a TLS record inside a transport packet (before the transport's own header).
void BM_PositionUpdateBytes(benchmark::State& state) {
    // Makes sure the certificate and its copy in data_dir exist before both are used below.
    world();
    tavri::ServerCert cert;
    if (!cert.obtain(engine::user_path("server"))) std::abort();
    auto sctx = tavri::TlsContext::make_server(cert.key.get(), cert.cert.get());
    auto cctx = tavri::TlsContext::make_client(world().data_dir + "/data/server_cert.crt");
    tavri::TlsChannel srv(sctx.get(), true, nullptr), cli(cctx.get(), false, Net::TLS_SERVER_NAME);
    cli.start();
    // Carries the handshake by hand, with no sockets: each pass moves the client's bytes to the
    // server and the replies back. The client has to start first, or the first feed would have
    // nothing to carry.
    for (int i = 0; i < 6 && !(srv.handshake_done() && cli.handshake_done()); ++i) {
        srv.feed(cli.take_outgoing());
        cli.feed(srv.take_outgoing());
    }
    const tavri::RpcProcedure& pos = *tavri::RpcCatalogue::find("_srv_pos");
    size_t msg_bytes = 0, wire_bytes = 0;
    int x = 0;
    for (auto _ : state) {
        const std::string msg = tavri::RpcCodec::encode(pos, Json::array({Json::array({++x % 500, 120}), "left", true}));
        cli.write(tavri::StreamFramer::wrap(msg));
        const std::string out = cli.take_outgoing();
        // Overwritten on each pass, so the counters give the sizes of the last update, not a sum
        // or an average.
        msg_bytes = msg.size();
        wire_bytes = out.size() + 1;  // plus the packet's kind byte
        // The server end reads each record as it is made, so the time covers encoding, encrypting
        // and decrypting.
        srv.feed(out);
        benchmark::DoNotOptimize(srv.take_plain());
    }
    state.counters["message bytes"] = static_cast<double>(msg_bytes);
    state.counters["wire bytes"] = static_cast<double>(wire_bytes);
}
BENCHMARK(BM_PositionUpdateBytes);

}  // namespace

int main(int argc, char** argv) {
    // A private user folder: the server's key and certificate are made there.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavri-bench-XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl's own buffer and returns a pointer to it, so tmpl must
    // outlive dir.
    const char* dir = mkdtemp(tmpl.data());
    if (!dir) return 1;
    setenv("TAVRI_USER_DIR", dir, 1);
    engine::LogCapture quiet;  // the server's console lines would bury the table
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing after the results are printed.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
