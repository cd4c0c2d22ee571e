// The yardstick for the load bench: a bare ENet program doing the transport's share of the
// dedicated server's tick and nothing else. One host takes N peers on loopback; client
// threads, each with its own host and its share of the peers, send B_up bytes a second per
// peer; ten times a second the host sends every peer one reliable packet of B bytes. The main
// loop runs at the server's frame rate and, like the server, spends the rest of each frame
// waiting on the socket, servicing the host and then taking its queued events. Printed: the send step's time (the packets made and
// queued) and the whole tick's (with the flush onto the socket) as p50/p99/max, the frames
// per second, the bytes each client got a second, the peers the host dropped and the resident
// memory (the client threads' hosts included).
//   plain_sender [--peers N] [--seconds S] [--bytes B] [--up B_up] [--threads T]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "bench_figures.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

using bench::pct;
using bench::rss_mb;

struct Options {
    int peers = 1000;
    double seconds = 20;
    size_t bytes = 380;
    size_t up = 60;
    int threads = 0;  // 0: one per 400 peers
};

// One client thread: its own host with `count` peers, each sending `up` bytes a second in
// ten unreliable packets, until `stop`.
void clients(uint16_t port, int count, size_t up, const std::atomic<bool>& stop, std::atomic<int>& connected,
             std::atomic<uint64_t>& received) {
    ENetHost* h = enet_host_create(nullptr, static_cast<size_t>(count), 1, 0, 0);
    if (!h) return;
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    std::vector<ENetPeer*> peers;
    for (int i = 0; i < count; ++i)
        if (ENetPeer* p = enet_host_connect(h, &a, 1, 0)) peers.push_back(p);
    const std::string payload(std::max<size_t>(1, up / 10), 'u');
    auto next = Clock::now();
    while (!stop) {
        ENetEvent e;
        for (int r = enet_host_service(h, &e, 1); r > 0; r = enet_host_check_events(h, &e)) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                received += e.packet->dataLength;
                enet_packet_destroy(e.packet);
            }
        }
        if (Clock::now() >= next) {
            next += std::chrono::milliseconds(100);
            for (ENetPeer* p : peers)
                if (p->state == ENET_PEER_STATE_CONNECTED)
                    enet_peer_send(p, 0, enet_packet_create(payload.data(), payload.size(), 0));
            enet_host_flush(h);
        }
    }
    for (ENetPeer* p : peers) enet_peer_disconnect_now(p, 0);
    enet_host_flush(h);
    enet_host_destroy(h);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = argv[i + 1];
        if (a == "--peers") o.peers = std::max(1, std::atoi(v));
        else if (a == "--seconds") o.seconds = std::max(2.0, std::atof(v));
        else if (a == "--bytes") o.bytes = static_cast<size_t>(std::max(1, std::atoi(v)));
        else if (a == "--up") o.up = static_cast<size_t>(std::max(1, std::atoi(v)));
        else if (a == "--threads") o.threads = std::max(1, std::atoi(v));
        else {
            std::fprintf(stderr, "plain_sender: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (enet_initialize() != 0) return 1;
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    ENetHost* host = enet_host_create(&any, static_cast<size_t>(o.peers), 1, 0, 0);
    if (!host) {
        std::fprintf(stderr, "plain_sender: no host\n");
        return 1;
    }
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);

    const int threads = o.threads > 0 ? o.threads : std::max(1, (o.peers + 399) / 400);
    std::atomic<bool> stop{false};
    std::atomic<int> connected{0};
    std::atomic<uint64_t> received{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        const int share = o.peers / threads + (t < o.peers % threads ? 1 : 0);
        pool.emplace_back(clients, bound.port, share, o.up, std::cref(stop), std::ref(connected), std::ref(received));
    }

    std::vector<ENetPeer*> in;
    std::vector<double> send_ms, tick_ms;
    double peak_rss = 0;
    const std::string batch(o.bytes, 'b');
    const double frame = 1.0 / 60, tick = 0.1;
    const auto t0 = Clock::now();
    auto measure_from = Clock::time_point::max();
    auto next_tick = t0;
    int frames = 0, dropped = 0;
    uint64_t received_from = 0;
    // Up to 30 s for everyone to connect, then the measured stretch.
    while (true) {
        const auto start = Clock::now();
        if (measure_from == Clock::time_point::max() &&
            (connected >= o.peers || start - t0 > std::chrono::seconds(30))) {
            measure_from = start;
            received_from = received;
        }
        const bool measuring = measure_from != Clock::time_point::max();
        if (measuring && start - measure_from > std::chrono::duration<double>(o.seconds)) break;
        if (start >= next_tick) {
            next_tick = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(tick));
            const auto from = Clock::now();
            for (ENetPeer* p : in) enet_peer_send(p, 0, enet_packet_create(batch.data(), batch.size(), ENET_PACKET_FLAG_RELIABLE));
            const double queued = ms_since(from);
            enet_host_flush(host);
            if (measuring) {
                send_ms.push_back(queued);
                tick_ms.push_back(ms_since(from));
            }
        }
        if (measuring) {
            ++frames;
            peak_rss = std::max(peak_rss, rss_mb());
        }
        // The rest of the frame waits on the socket and takes what arrives, as the server does.
        const auto frame_end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
        for (bool first = true; first || Clock::now() < frame_end; first = false) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(frame_end - Clock::now()).count();
            ENetEvent e;
            for (int r = enet_host_service(host, &e, static_cast<enet_uint32>(std::max<int64_t>(0, left))); r > 0;
                 r = enet_host_check_events(host, &e)) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) in.push_back(e.peer);
                if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                    std::erase(in, e.peer);
                    ++dropped;
                }
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            }
        }
    }
    stop = true;
    for (auto& t : pool) t.join();
    const uint64_t got = received - received_from;
    std::printf("plain peers %d connected %d send_p50 %.3f send_p99 %.3f send_max %.3f tick_p50 %.3f tick_p99 %.3f "
                "tick_max %.3f fps %.1f down_B/s/pl %.0f rss_MB %.1f dropped %d clients %d\n",
                o.peers, static_cast<int>(in.size()), pct(send_ms, 0.5), pct(send_ms, 0.99),
                send_ms.empty() ? 0.0 : *std::max_element(send_ms.begin(), send_ms.end()), pct(tick_ms, 0.5),
                pct(tick_ms, 0.99), tick_ms.empty() ? 0.0 : *std::max_element(tick_ms.begin(), tick_ms.end()),
                frames / o.seconds, static_cast<double>(got) / o.seconds / std::max(1, o.peers), peak_rss, dropped,
                connected.load());
    enet_host_destroy(host);
    enet_deinitialize();
    return 0;
}
