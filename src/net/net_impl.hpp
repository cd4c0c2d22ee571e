#pragma once
// Net's private state, shared by the files that implement Net.
#include <algorithm>
#include <cstdint>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <deque>

#include <enet/enet.h>

#include "engine/core/job_queue.hpp"

#include "net/net.hpp"
#include "net/net_timers.hpp"
#include "net/openssl_ptr.hpp"
#include "net/peer_link.hpp"
#include "net/worker_pool.hpp"

namespace tavri {

struct Net::Impl {
    enum class Mode { off, host, client, server };

    Mode mode = Mode::off;
    bool online = false;
    int my_id = 0;
    ENetHost* host = nullptr;
    // Bumped whenever the host is replaced or dropped, so a loop over its
    // events stops when a handler closed the connection under it.
    uint64_t generation = 0;
    std::unordered_map<int, std::unique_ptr<PeerLink>> links;  // by our peer id, looked up per message
    std::vector<std::unique_ptr<PeerLink>> retired;             // server: gone, to be freed on a worker
    SslCtxPtr tls;                                    // server or client end, online only
    NetTimers timers;
    double tick_acc = 0;
    RpcRouter router;
    std::vector<RpcRoute> own_routes;  // Net's own receivers
    std::vector<std::function<void()>> at_end_of_poll;
    // Peers whose lost packets go again without the transport's ever longer waits, and
    // until when: both ends of a login under way, which must be done within its time
    // limits, and of a final save and its word, which a leaving player waits for.
    std::map<int, double> hurried;
    static constexpr double HURRY_SECONDS = 6.0;  // beyond the game's 5 s wait on leaving
    void hurry(int peer, double seconds = HURRY_SECONDS) {
        double& until = hurried[peer];
        until = std::max(until, timers.now() + seconds);
    }
    // Keeps each hurried peer's waits short; forgets those whose time is up or that left.
    void hurry_resends();
    // A line heard from this recently still answers, however much it loses.
    static constexpr double LIVE_SECONDS = 2.0;
    // Keeps the waits short on every line that still answers but lost a packet: on a lossy
    // line each loss would double the wait, and the world stood still for ten seconds and
    // more. A line gone silent (cut, or dead) waits ever longer as the transport would, so
    // a dead line is found as soon as before.
    void bound_live_resends();
    // Per slot of the host's peers: when a packet last came from it (Net's clock), and the
    // transport's loss count as last seen, so only a new loss or a line heard again has its
    // waits looked at. Kept beside the peers, not in their links: the walk of every line
    // each frame then reads no link.
    struct LineWatch {
        double heard_at = -1;
        uint32_t seen_lost = 0, seen_loss_epoch = 0;
        bool seen_live = false;
    };
    std::vector<LineWatch> watch;
    LineWatch& watch_of(const ENetPeer* p) {
        const auto slot = static_cast<size_t>(p - host->peers);
        if (watch.size() <= slot) watch.resize(std::max(slot + 1, host->peerCount));
        return watch[slot];
    }
    // Why the server refused this login: its drop may be read in the same poll as the reply.
    std::string login_refusal;
    bool in_poll = false;
    int event_weight = 0;  // what the transport event being handled counts beyond itself
    // Server: milliseconds of this frame's work taken so far by its events and its tick,
    // the players it let go, and what the last tick took.
    double frame_work_ms = 0;
    int frame_leavers = 0;
    double last_tick_ms = 0;
    double next_trim = 0;  // Net's clock
    std::chrono::steady_clock::time_point poll_end;
    // The frame let players go and, with `more_ms` of work beyond what it counted, has no
    // time left for more events.
    bool frame_full(double more_ms = 0) const {
        return frame_leavers > 0 && frame_work_ms + more_ms >= SERVER_FRAME_WORK_MS;
    }

    // Server: since when each transport slot has held a peer not yet admitted,
    // and since when that peer has been on its way out; or that its peer is admitted,
    // so the sweep of every frame passes it without looking its link up.
    struct PendingSlot {
        bool tracked = false;
        uint32_t connect_id = 0;
        double since = 0;
        double drop_since = -1;
        bool admitted = false;
    };
    std::vector<PendingSlot> pending;
    size_t pending_slots = 0;  // how many peers may be logging in at once (server_peer_room)

    // Server: the key signing of handshakes and the password hashing of logins
    // run here, off the main loop; kept for the life of Net.
    std::unique_ptr<engine::JobQueue> jobs;
    std::deque<int> handshake_line;  // peers whose handshake bytes wait for a step
    std::deque<int> login_line;      // peers whose login message waits
    int handshakes_running = 0;
    int logins_running = 0;
    std::vector<int> out_line;  // links with secure output waiting (PeerLink::out_plain)
    // Server: what may still be handed to the transport before its next send to the system,
    // and whether the last flush left links in the line for want of it.
    size_t handover_left = SIZE_MAX;
    bool handover_owed = false;
    // The transport has just sent what it held: the next hand-over may be a whole share.
    void sent_to_system() { handover_left = mode == Mode::server ? Net::SERVER_HANDOVER_BYTES : SIZE_MAX; }
    // Server: encrypts the links' waiting output in parallel, each link on one thread;
    // the transport is only ever called from the main loop. Kept for the life of the server.
    std::unique_ptr<WorkerPool> sealers;
    unsigned seal_threads = 0;         // asked for; 0 is the machine's share
    std::vector<PeerLink*> out_ready;  // reused by every flush
    // Each ready link's packets, cut on the sealers and handed over on the main loop; and
    // one link's, for a flush of a single link. Emptied by every flush.
    std::vector<std::vector<ENetPacket*>> out_cut;
    std::vector<ENetPacket*> cut_scratch;
    // What each sealer's share of the links added to the line of links with output waiting
    // in a tick's batches.
    struct BatchPart {
        std::vector<int> listed;
        int64_t rpcs = 0;
    };
    std::vector<BatchPart> batch_parts;

    bool encrypted() const { return tls != nullptr; }
    // The receiving process as a routing-table mode bit (0 when off).
    uint8_t route_mode() const {
        switch (mode) {
        case Mode::host: return RPC_LAN_HOST;
        case Mode::server: return RPC_SERVER;
        case Mode::client: return RPC_CLIENT;
        case Mode::off: break;
        }
        return 0;
    }
    size_t max_incoming() const {
        return mode == Mode::client ? MAX_MESSAGE_TO_CLIENT : MAX_MESSAGE_TO_AUTHORITY;
    }
};

}  // namespace tavri
