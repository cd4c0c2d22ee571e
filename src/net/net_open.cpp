// Net: opening and closing a line: a LAN host, a join, an online login, the dedicated
#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include <openssl/crypto.h>

#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "net/host_relays.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"
#include "net/server_cert.hpp"
#include "net/tls_context.hpp"

namespace tavri {

namespace {

// Starts ENet on the first call and remembers the outcome. The static inside is built once, even
// with several threads calling, so a failed start is not tried again: later callers get the same
// false and open no host.
bool enet_ready() {
    struct Init {
        bool ok = enet_initialize() == 0;
        ~Init() {
            // Only a start that worked is paired with a shutdown, which runs when statics are
            // destroyed at process exit.
            if (ok) enet_deinitialize();
        }
    };
    static Init init;
    return init.ok;
}

// Asks the socket which port it really has. With port 0 the system picks a free one, and only the
// socket knows which. Gives 0 when the address cannot be read.
int bound_port(ENetHost* h) {
    ENetAddress a{};
    if (enet_socket_get_address(h->socket, &a) != 0) return 0;
    return a.port;
}

// What arrives while a frame is busy waits in the socket. The transport's own buffer holds
// a few hundred datagrams: thousands of players overflowed it within a frame, and every
// datagram lost there (an acknowledgement most often) is a resend and a window held up.
void widen_receive_buffer(ENetHost* h, int64_t peers) {
    // Grows with the number of peers, never goes below the transport's own default, and stops at
    // the largest int because the socket option takes an int. The product is worked out in 64
    // bits, so the cast below cannot cut it.
    const int64_t asked = std::clamp<int64_t>(peers * Net::RECEIVE_BYTES_PER_PEER, ENET_HOST_RECEIVE_BUFFER_SIZE,
                                               std::numeric_limits<int>::max());
    enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, static_cast<int>(asked));
    int got = 0;
    // The system may grant less than was asked without failing the call, so the size is read back.
    // A shortfall is only logged; the server still starts.
    if (enet_socket_get_option(h->socket, ENET_SOCKOPT_RCVBUF, &got) == 0 && got < asked)
        engine::log_print(engine::format("[server] Buffer terima socket hanya %d KB dari %d KB yang diminta: naikkan "
                                         "net.core.rmem_max supaya data pemain tidak hilang saat server sibuk",
                                         {int64_t{got} / 1024, asked / 1024}));
}

// Reads the errno left by a failed enet_host_create. Callers set errno to 0 just before that call,
// or an old EADDRINUSE could be taken for this failure.
Net::Error host_error() { return errno == EADDRINUSE ? Net::Error::already_in_use : Net::Error::cant_create; }

// An IPv4 address for a name or dotted address; empty when there is none.
std::string resolve_ipv4(const std::string& name) {
    in_addr v4{};
    // A dotted address comes back as it was given, with no lookup. Anything else goes to
    // getaddrinfo, which blocks the calling thread until the resolver answers.
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return name;
    if (name.empty()) return {};
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast of the first result to sockaddr_in valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) return {};
    char buf[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
    // The text is copied into buf before the list is freed, since sin points into that list.
    const bool ok = inet_ntop(AF_INET, &sin->sin_addr, buf, sizeof buf) != nullptr;
    freeaddrinfo(res);
    return ok ? std::string(buf) : std::string();
}

// A client host with one connection under way to addr:port; null (and
// nothing left open) when the address or the port is not usable.
ENetPeer* open_client(const std::string& addr, bool resolve_names, int port, uint32_t in_bw, size_t max_packet,
                      const std::string& source = "") {
    ENetAddress a{}, from{};
    // Port 0 is refused here, though host() and start_server() accept it: it can ask the system
    // for a local port but names no remote one.
    if (!enet_ready() || addr.empty() || port <= 0 || port > 65535) return nullptr;
    // join() passes true and may give a host name. open_online() has already resolved its address
    // and passes false, so no second lookup is made.
    if ((resolve_names ? enet_address_set_host(&a, addr.c_str()) : enet_address_set_host_ip(&a, addr.c_str())) != 0)
        return nullptr;
    a.port = static_cast<uint16_t>(port);
    if (!source.empty() && enet_address_set_host_ip(&from, source.c_str()) != 0) return nullptr;
    // A given source fixes only the local address; the system still picks the local port.
    from.port = ENET_PORT_ANY;
    // One peer and one channel are enough for a single line to a server. A bandwidth of 0 means no
    // limit to ENet.
    ENetHost* h = enet_host_create(source.empty() ? nullptr : &from, 1, 1, in_bw, 0);
    if (!h) return nullptr;
    h->maximumPacketSize = max_packet;
    ENetPeer* peer = enet_host_connect(h, &a, 1, 0);
    // The caller receives only the peer and reaches the host through peer->host. Without a peer
    // nobody else could free the host, so it is destroyed here; on success it is the caller's to
    // keep or destroy.
    if (!peer) enet_host_destroy(h);
    return peer;
}

}  // namespace

// --- opening and closing -----------------------------------------------------------

Net::Error Net::host(const Json& info, int port) {
    // Whatever was open is closed first, which also frees the port if the old host held the same
    // one.
    stop();
    if (!enet_ready() || port < 0 || port > 65535) return Error::cant_create;
    ENetAddress a{};
    a.host = ENET_HOST_ANY;
    a.port = static_cast<uint16_t>(port);
    errno = 0;
    ENetHost* h = enet_host_create(&a, MAX_PLAYERS, 1, 0, 0);
    if (!h) return host_error();
    h->maximumPacketSize = MAX_MESSAGE_TO_CLIENT + PACKET_SLACK;
    Impl& m = *impl_;
    m.host = h;
    // service_events() notes this number before handing out events and returns when it has
    // changed, so each new host must raise it.
    ++m.generation;
    m.watch.clear();
    m.mode = Impl::Mode::host;
    m.my_id = 1;
    hosted_port = bound_port(h);
    local_info = info.is_object() ? info : Json::object();
    // The host is player 1 in its own list. Its entry starts with no tile and facing down,
    // whatever info said, while local_info keeps info without these two fields.
    Json me = local_info;
    me["tile"] = net_text::tile_json(NO_TILE);
    me["dir"] = "down";
    players[1] = std::move(me);
    return Error::ok;
}

// Starts a join without TLS and returns at once. auth_req_ stays null after stop(), which is how
// fail() knows to report through join_result.
void Net::join(const Json& info, std::string_view ip, int port) {
    stop();
    failure_ = Failure::other;  // until the greeting is accepted
    ENetPeer* peer = open_client(engine::trim_blanks(ip), true, port, 0, MAX_MESSAGE_TO_CLIENT + PACKET_SLACK);
    if (!peer) {
        join_result.emit(false, "Alamat server tidak valid.");
        return;
    }
    Impl& m = *impl_;
    m.host = peer->host;
    ++m.generation;
    m.watch.clear();
    auto l = std::make_unique<PeerLink>(1, peer, MAX_MESSAGE_TO_CLIENT);
    // The peer carries its link's id in the data pointer. The id must not be 0:
    // bound_live_resends() takes a null pointer for a slot without a line.
    peer->data = reinterpret_cast<void*>(intptr_t{1});
    m.links[1] = std::move(l);
    m.mode = Impl::Mode::client;
    m.online = false;
    joining_ = true;
    welcomed_ = false;
    local_info = info.is_object() ? info : Json::object();
    // The timer below keeps this number and acts only while it is still the latest attempt and
    // that attempt is still joining.
    const int attempt = ++attempt_;
    attempt_t0_ = m.timers.now();
    connect_s_ = -1;
    m.timers.after(JOIN_TIMEOUT, [this, attempt] {
        if (attempt_ == attempt && joining_) fail("Waktu habis: server tidak menjawab.");
    });
}

void Net::connect_online(std::string_view ip, int port, std::string_view user, std::string_view password,
                         bool register_account) {
    // A login with the password starts afresh: an earlier session's token is not sent again.
    session_->resume_tok.clear();
    // Registering and logging in differ only in the op sent; both carry the password and no token.
    open_online(ip, port, user, password, register_account ? "register" : "login", "");
}

void Net::resume_online(std::string_view ip, int port, std::string_view user, std::string_view token) {
    // No password is sent: the token stands in for it in the request.
    open_online(ip, port, user, "", "resume", token);
}

// Shared path of login, registration and resume: resolve, open the socket, prepare TLS, then store
// the request and start the clock. Early failures emit online_result directly, because stop() has
// cleared joining_ and fail() would return without a word.
void Net::open_online(std::string_view ip, int port, std::string_view user, std::string_view password,
                      std::string_view op, std::string_view token) {
    stop();
    // A resume keeps its token until the server answers it: an attempt lost on a dead line
    // leaves it for the next try.
    failure_ = Failure::other;  // until the login is done
    const std::string addr = engine::trim_blanks(ip);
    const std::string resolved = resolve_ipv4(addr);
    if (resolved.empty()) {
        online_result.emit(false, engine::format("Server %s tidak ditemukan. Periksa koneksi internet.", {addr}));
        return;
    }
    ENetPeer* peer = open_client(resolved, false, port, CLIENT_IN_BW, TLS_CHUNK + PACKET_SLACK, source_ip);
    if (!peer) {
        online_result.emit(false, "Alamat server tidak valid.");
        return;
    }
    ENetHost* h = peer->host;
    // The same trimmed, lower-case name goes to the session and into the request, so " Budi " and
    // "budi" mean one account to both.
    const std::string account_name = engine::ascii_lower(engine::trim_blanks(user));
    session_->attempt_begins(resolved, port, account_name);
    kicked = false;
    server_tile = NO_TILE;

    SslCtxPtr ctx = TlsContext::make_client(pinned_cert_path());
    if (!ctx) {
        // The host is not yet in m.host, so stop() would never find it; it has to be taken down by
        // hand here.
        enet_peer_reset(peer);
        enet_host_destroy(h);
        online_result.emit(false, "Enkripsi koneksi gagal disiapkan.");
        return;
    }
    Impl& m = *impl_;
    m.host = h;
    ++m.generation;
    m.watch.clear();
    m.tls = std::move(ctx);
    peer->data = reinterpret_cast<void*>(intptr_t{1});
    m.links[1] = std::make_unique<PeerLink>(1, peer, MAX_MESSAGE_TO_CLIENT);
    apply_peer_timeout(*m.links[1]);
    // A packet of the login lost three times in a row would otherwise go again only after
    // the attempt's time is up.
    m.hurry(1, ONLINE_TIMEOUT);
    // Besides being the login message, a request that is not null marks the attempt as an online
    // one for fail().
    if (op == "resume")
        auth_req_ = Json{{"v", PROTO}, {"op", "resume"}, {"user", account_name}, {"token", std::string(token)}};
    else
        auth_req_ = Json{{"v", PROTO}, {"op", std::string(op)}, {"user", account_name}, {"pass", std::string(password)}};
    m.mode = Impl::Mode::client;
    m.online = false;
    joining_ = true;
    welcomed_ = false;
    const int attempt = ++attempt_;
    attempt_t0_ = m.timers.now();
    connect_s_ = -1;
    m.timers.after(ONLINE_TIMEOUT, [this, attempt] {
        if (attempt_ == attempt && joining_)
            fail("Waktu habis: server tidak menjawab (cek IP/port, firewall, atau server mati).");
    });
}

// Splits the transport's peer ids between players and connections still logging in. Players come
// first, but PENDING_PER_ADDRESS ids are held back from them, and a max_players of 0 or less
// becomes 1. Players, pending and SERVER_EXTRA_PEERS together never pass the transport's maximum.
Net::PeerRoom Net::server_peer_room(int64_t max_players) {
    const int64_t room = ENET_PROTOCOL_MAXIMUM_PEER_ID - SERVER_EXTRA_PEERS;
    PeerRoom r;
    r.players = std::clamp<int64_t>(max_players, 1, room - PENDING_PER_ADDRESS);
    r.pending = std::min<int64_t>(SERVER_PENDING_PEERS, room - r.players);
    return r;
}

Net::Error Net::start_server(const Json& cfg) {
    stop();
    // stop() drops the core only when the mode was server, so it is dropped here for the other
    // modes too.
    srv_.reset();
    if (!factory_) {
        engine::log_error("[server] inti server tidak terpasang");
        return Error::cant_create;
    }
    const std::string dir = engine::user_path(SERVER_DIR);
    if (!engine::make_dirs(dir)) return Error::cant_create;
    ServerCert cert;
    // The certificate is settled before the port is bound, so a failure here leaves no socket to
    // clean up.
    if (!cert.obtain(dir)) return Error::cant_create;
    const int64_t port = engine::json_int(cfg, "port", DEFAULT_PORT);
    const int64_t max_players = engine::json_int(cfg, "max_players", DEFAULT_SERVER_MAX_PLAYERS);
    const PeerRoom room = server_peer_room(max_players);
    if (room.players < max_players || room.pending < SERVER_PENDING_PEERS)
        engine::log_print(engine::format("[server] %d pemain tidak muat di %d peer transport: batas %d pemain, "
                                         "%d slot untuk yang sedang login",
                                         {max_players, static_cast<int64_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID), room.players,
                                          room.pending}));
    // The core caps its sessions at what the transport holds.
    Json core_cfg = cfg;
    // The core gets a changed copy and the caller's cfg stays as it was. The numbers differ both
    // when the limit was cut and when 0 was raised to 1.
    if (room.players != max_players && core_cfg.is_object()) core_cfg["max_players"] = room.players;
    const int64_t peers = room.players + SERVER_EXTRA_PEERS + room.pending;
    // The range is checked before the cast to 16 bits, which would quietly turn 70000 into 4464.
    if (!enet_ready() || port < 0 || port > 65535) return Error::cant_create;
    ENetAddress a{};
    a.host = ENET_HOST_ANY;
    a.port = static_cast<uint16_t>(port);
    errno = 0;
    ENetHost* h = enet_host_create(&a, static_cast<size_t>(peers), 1, 0, 0);
    if (!h) return host_error();
    SslCtxPtr ctx = TlsContext::make_server(cert.key.get(), cert.cert.get());
    if (!ctx) {
        // As m.host is not set yet, the host must be destroyed here.
        enet_host_destroy(h);
        return Error::cant_create;
    }
    h->maximumPacketSize = SERVER_MAX_PACKET;
    h->maximumWaitingData = SERVER_MAX_WAITING;
    widen_receive_buffer(h, peers);
    // ENet calls this hook for each datagram before parsing it, so it is set before the host is
    // first serviced.
    h->intercept = &Net::intercept_datagram;
    Impl& m = *impl_;
    m.host = h;
    ++m.generation;
    m.watch.clear();
    m.tls = std::move(ctx);
    m.pending.clear();
    m.pending_slots = static_cast<size_t>(room.pending);
    traffic_ = {};
    if (!m.jobs) m.jobs = std::make_unique<engine::JobQueue>(SERVER_WORKERS, [] { OPENSSL_thread_stop(); });
    // A seal_threads other than 0 overrides the fitted count. flush_events() splits the links
    // among this many threads.
    m.sealers = std::make_unique<WorkerPool>(m.seal_threads ? m.seal_threads : WorkerPool::fitting(SEAL_THREADS),
                                             [] { OPENSSL_thread_stop(); });
    // Every error return lies above this line, so a start that failed leaves the mode off, as
    // stop() set it.
    m.mode = Impl::Mode::server;
    m.my_id = 1;
    hosted_port = bound_port(h);
    players.clear();
    relays_->clear_roster();
    srv_ = factory_(*this, core_cfg);
    if (srv_) srv_->add_routes(m.router);
    return Error::ok;
}

// Brings everything back to the off state from any mode. The opening methods call it first, and
// leave() and fail() end through it.
void Net::stop() {
    Impl& m = *impl_;
    // Remembered now, because the mode is cleared before the core is dropped at the end.
    const bool was_server = m.mode == Impl::Mode::server;
    if (m.host) {
        // Each connected peer is told at once, without waiting for queued data. The peers live
        // inside the host, so once it is destroyed the links' peer pointers must not be used; the
        // links are cleared below.
        for (auto& [id, l] : m.links)
            if (l->peer) enet_peer_disconnect_now(l->peer, 0);
        enet_host_flush(m.host);
        enet_host_destroy(m.host);
        m.host = nullptr;
        m.watch.clear();
    }
    // Raised even when no host was open. If an event's handler called stop(), service_events()
    // sees the change and leaves the old host alone.
    ++m.generation;
    // Workers end here, not at exit: the TLS library's per-thread state can only be freed
    // by a worker while the library is still up, and a job may still hold the server core.
    m.jobs.reset();
    m.sealers.reset();
    m.links.clear();
    m.retired.clear();
    m.tls.reset();
    m.timers.clear();
    m.at_end_of_poll.clear();
    m.login_refusal.clear();
    m.handshake_line.clear();
    m.login_line.clear();
    m.handshakes_running = 0;
    m.logins_running = 0;
    m.out_line.clear();
    m.tick_acc = 0;
    m.mode = Impl::Mode::off;
    m.online = false;
    m.my_id = 0;
    players.clear();
    relays_->clear_roster();
    joining_ = false;
    welcomed_ = false;
    session_->line_closed();
    auth_req_ = Json();
    // The core goes last, after the workers that may hold it and the timers and links are gone.
    if (was_server) srv_.reset();
}

// Closes a client's line politely, waiting at most limit seconds for queued data to go out. In any
// other mode, or without a live line, it is a plain stop().
void Net::leave(double limit) {
    Impl& m = *impl_;
    PeerLink* l = m.mode == Impl::Mode::client ? link(1) : nullptr;
    if (m.host && l && l->peer) {
        // The transport sends the close after everything queued before it, and the other
        // end reads it in that order.
        push_secure(*l, true);
        // This waits only for what the transport already holds, so the link's waiting output has
        // to be pushed to it first.
        enet_peer_disconnect_later(l->peer, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        for (;;) {
            // Worked out anew on each pass, so arriving events do not stretch the limit. Under 1
            // ms the cast below would give a wait of 0 and the loop would spin.
            const double left =
                std::chrono::duration<double, std::milli>(until - std::chrono::steady_clock::now()).count();
            if (left < 1.0) break;
            ENetEvent ev;
            const int got = enet_host_service(m.host, &ev, static_cast<uint32_t>(left));
            if (got < 0) break;
            if (got > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                // The line is already closed, and a null peer keeps stop() from disconnecting it
                // again.
                l->peer = nullptr;
                break;
            }
            // Nothing that arrives now is acted on: the program is on its way out.
            if (got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    // If the limit ran out first, this closes at once and what was still queued is lost.
    stop();
}

void Net::fail(const std::string& msg, Failure why) {
    // stop() clears joining_, so an attempt reports its failure once; later calls for it do
    // nothing.
    if (!joining_) return;
    // Read before stop(), which resets auth_req_.
    const bool online_attempt = !auth_req_.is_null();
    stop();
    failure_ = why;
    // The signal comes last, when the state is settled, so a handler may start a new attempt
    // without having it overwritten here.
    if (online_attempt) online_result.emit(false, msg);
    else join_result.emit(false, msg);
}

// For failures found while poll() is still using the host and its links: fail() destroys both, so
// it is put off until poll() has finished with them.
void Net::fail_at_end_of_poll(const std::string& msg) {
    const int attempt = attempt_;
    impl_->at_end_of_poll.push_back([this, attempt, msg] {
        // poll() moves the list out before running it, so stop() cannot cancel entries already
        // being run. The number keeps an old failure from ending an attempt begun by an earlier
        // entry.
        if (attempt_ == attempt) fail(msg);
    });
}

}  // namespace tavri
