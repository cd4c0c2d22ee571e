// What a server's TLS session holds in memory: for 1000 sessions, the heap in use per
// session once its handshake is done (and how much of it the session had before its
// handshake), and what sealing and reading out a walking player's batch, a newcomer-sized
// burst and a batch again leave behind. Only the server's end is counted; everything runs
// on this thread.
//   session_memory
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "net/net.hpp"
#include "net/server_cert.hpp"
#include "net/tls_channel.hpp"
#include "net/tls_context.hpp"

namespace {

size_t heap_in_use() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

}  // namespace

int main() {
    constexpr size_t SESSIONS = 1000;
    const engine::ScratchDir dir("tavri-bench-session-memory");
    tavri::ServerCert cert;
    if (dir.path().empty() || !cert.obtain(dir.path())) return 1;
    tavri::SslCtxPtr server_ctx = tavri::TlsContext::make_server(cert.key.get(), cert.cert.get());
    tavri::SslCtxPtr client_ctx = tavri::TlsContext::make_client(cert.cert_path);
    if (!server_ctx || !client_ctx) return 1;
    std::vector<std::unique_ptr<tavri::TlsChannel>> servers, clients;
    size_t server_bytes = 0, made_bytes = 0;
    for (size_t i = 0; i < SESSIONS; ++i) {
        auto c = std::make_unique<tavri::TlsChannel>(client_ctx.get(), false, tavri::Net::TLS_SERVER_NAME);
        c->start();
        // Only what the server's end allocates is counted; the client's steps are left out.
        const size_t before = heap_in_use();
        auto s = std::make_unique<tavri::TlsChannel>(server_ctx.get(), true, nullptr);
        server_bytes += heap_in_use() - before;
        made_bytes += heap_in_use() - before;
        for (int round = 0; round < 8 && !(s->handshake_done() && c->handshake_done()); ++round) {
            const std::string to_client = [&] {
                const size_t b = heap_in_use();
                s->feed(c->take_outgoing());
                std::string out = s->take_outgoing();
                server_bytes += heap_in_use() - b;
                return out;
            }();
            c->feed(to_client);
        }
        if (!s->handshake_done() || !c->handshake_done()) return 1;
        servers.push_back(std::move(s));
        clients.push_back(std::move(c));
    }
    std::printf("handshake done: %.1f KB per server session, %.1f KB of it made before the handshake\n",
                static_cast<double>(server_bytes) / SESSIONS / 1024, static_cast<double>(made_bytes) / SESSIONS / 1024);
    const auto seal_all = [&](size_t bytes, const char* what) {
        const std::string batch(bytes, 'b');
        std::vector<char> out(2 * bytes + 1024);
        const size_t before = heap_in_use();
        for (auto& s : servers) {
            s->write(batch);
            while (s->outgoing_size() > 0) s->read_outgoing(out.data(), out.size());
        }
        std::printf("after %s (%zu B each): %+.2f KB per session\n", what, bytes,
                    (static_cast<double>(heap_in_use()) - static_cast<double>(before)) / SESSIONS / 1024);
    };
    seal_all(1400, "a walking batch");
    seal_all(200000, "a newcomer's burst");
    seal_all(1400, "a walking batch again");
    return 0;
}
