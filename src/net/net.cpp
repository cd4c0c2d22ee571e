#include "net/net.hpp"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <enet/time.h>
#include <openssl/crypto.h>

#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"
#include "net/rpc_codec.hpp"
#include "net/server_cert.hpp"
#include "net/tls_context.hpp"
#include "net/wire_kind.hpp"

namespace tavri {

namespace {

// The transport doubles a packet's wait before it goes again at every loss: after two losses
// in a row on a poor link the next try is seconds away. Here a wait is at most a second, or
// the round trip and its spread when they are longer.
constexpr enet_uint32 HURRIED_RESEND_MS = 1000;

void shorten_resend_waits(ENetPeer* p) {
    ENetList& sent = p->sentReliableCommands;
    if (enet_list_empty(&sent)) return;
    const enet_uint32 cap = std::max(HURRIED_RESEND_MS, p->roundTripTime + p->roundTripTimeVariance);
    enet_uint32 next = p->nextTimeout;
    for (ENetListIterator it = enet_list_begin(&sent); it != enet_list_end(&sent); it = enet_list_next(it)) {
        auto* c = reinterpret_cast<ENetOutgoingCommand*>(it);
        c->roundTripTimeout = std::min(c->roundTripTimeout, cap);
        if (ENET_TIME_LESS(c->sentTime + c->roundTripTimeout, next)) next = c->sentTime + c->roundTripTimeout;
    }
    p->nextTimeout = next;
}

// Process-wide, never reset: a delayed server action that looks a peer up by
// id must never find a player who joined later.
std::atomic<int> g_next_peer_id{2};

bool enet_ready() {
    struct Init {
        bool ok = enet_initialize() == 0;
        ~Init() {
            if (ok) enet_deinitialize();
        }
    };
    static Init init;
    return init.ok;
}

int bound_port(ENetHost* h) {
    ENetAddress a{};
    if (enet_socket_get_address(h->socket, &a) != 0) return 0;
    return a.port;
}

// The host's socket holds a datagram not read yet.
bool socket_readable(ENetHost* h) {
    enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(h->socket, &cond, 0) == 0 && (cond & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

Net::Error host_error() { return errno == EADDRINUSE ? Net::Error::already_in_use : Net::Error::cant_create; }

// An IPv4 address for a name or dotted address; empty when there is none.
std::string resolve_ipv4(const std::string& name) {
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return name;
    if (name.empty()) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) return {};
    char buf[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
    const bool ok = inet_ntop(AF_INET, &sin->sin_addr, buf, sizeof buf) != nullptr;
    freeaddrinfo(res);
    return ok ? std::string(buf) : std::string();
}

// A client host with one connection under way to addr:port; null (and
// nothing left open) when the address or the port is not usable.
ENetPeer* open_client(const std::string& addr, bool resolve_names, int port, uint32_t in_bw, size_t max_packet,
                      const std::string& source = "") {
    ENetAddress a{}, from{};
    if (!enet_ready() || addr.empty() || port <= 0 || port > 65535) return nullptr;
    if ((resolve_names ? enet_address_set_host(&a, addr.c_str()) : enet_address_set_host_ip(&a, addr.c_str())) != 0)
        return nullptr;
    a.port = static_cast<uint16_t>(port);
    if (!source.empty() && enet_address_set_host_ip(&from, source.c_str()) != 0) return nullptr;
    from.port = ENET_PORT_ANY;
    ENetHost* h = enet_host_create(source.empty() ? nullptr : &from, 1, 1, in_bw, 0);
    if (!h) return nullptr;
    h->maximumPacketSize = max_packet;
    ENetPeer* peer = enet_host_connect(h, &a, 1, 0);
    if (!peer) enet_host_destroy(h);
    return peer;
}

// Encrypts a link's waiting output into its session's outgoing records. It touches that
// link alone, so links can be done on several threads at once.
void seal_waiting(PeerLink& l) noexcept {
    l.tls->write(l.out_plain);
    OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
    l.out_plain.clear();
    // A peer that once got a roster keeps no roster-sized buffer.
    if (l.out_plain.capacity() > Net::OUT_KEEP_BYTES) std::string().swap(l.out_plain);
}

std::string& trusted_cert_override() {
    static std::string path;
    return path;
}

// Where a player's record says it stands.
EventBatcher::Spot spot_of(const engine::Json& record) {
    EventBatcher::Spot s;
    if (const auto t = record.find("tile"); t != record.end()) s.tile = net_text::tile_from(*t);
    if (const auto d = record.find("dir"); d != record.end() && d->is_string()) s.dir = d->get_ref<const std::string&>();
    return s;
}

// The relays keep the spots as players enter, move and leave; a record put in the roster
// or taken out some other way is caught up here, in one walk of both sorted maps.
void match_spots(const std::map<int, engine::Json>& players, std::map<int, EventBatcher::Spot>& spots) {
    auto s = spots.begin();
    for (const auto& [id, record] : players) {
        while (s != spots.end() && s->first < id) s = spots.erase(s);
        if (s != spots.end() && s->first == id) ++s;
        else spots.emplace_hint(s, id, spot_of(record));
    }
    spots.erase(s, spots.end());
}

}  // namespace

Net::Net() : impl_(std::make_unique<Impl>()), session_(std::make_unique<OnlineSession>(*this)) {
    add_client_receivers();
    add_relays();
}

Net::~Net() {
    stop();
    srv_.reset();
}

Net& net() {
    static Net instance;
    return instance;
}

std::string Net::pinned_cert_path() {
    const std::string& pinned = trusted_cert_override();
    return pinned.empty() ? engine::data_path(CERT_PATH) : pinned;
}

void Net::trust_certificate(std::string path) { trusted_cert_override() = std::move(path); }

// --- modes -------------------------------------------------------------------

std::string_view Net::mode() const {
    switch (impl_->mode) {
    case Impl::Mode::host: return "host";
    case Impl::Mode::client: return "client";
    case Impl::Mode::server: return "server";
    case Impl::Mode::off: break;
    }
    return "off";
}

bool Net::is_offline() const { return impl_->mode == Impl::Mode::off; }
bool Net::is_host() const { return impl_->mode == Impl::Mode::host || impl_->mode == Impl::Mode::server; }
bool Net::is_server() const { return impl_->mode == Impl::Mode::server; }
bool Net::is_client_online() const { return impl_->mode == Impl::Mode::client && impl_->online; }
int Net::my_id() const { return impl_->my_id; }

// --- opening and closing -----------------------------------------------------------

Net::Error Net::host(const Json& info, int port) {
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
    ++m.generation;
    m.mode = Impl::Mode::host;
    m.my_id = 1;
    hosted_port = bound_port(h);
    local_info = info.is_object() ? info : Json::object();
    Json me = local_info;
    me["tile"] = net_text::tile_json(NO_TILE);
    me["dir"] = "down";
    players[1] = std::move(me);
    return Error::ok;
}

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
    auto l = std::make_unique<PeerLink>(1, peer, MAX_MESSAGE_TO_CLIENT);
    peer->data = reinterpret_cast<void*>(intptr_t{1});
    m.links[1] = std::move(l);
    m.mode = Impl::Mode::client;
    m.online = false;
    joining_ = true;
    welcomed_ = false;
    local_info = info.is_object() ? info : Json::object();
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
    open_online(ip, port, user, password, register_account ? "register" : "login", "");
}

void Net::resume_online(std::string_view ip, int port, std::string_view user, std::string_view token) {
    open_online(ip, port, user, "", "resume", token);
}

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
    const std::string account_name = engine::ascii_lower(engine::trim_blanks(user));
    session_->attempt_begins(resolved, port, account_name);
    kicked = false;

    SslCtxPtr ctx = TlsContext::make_client(pinned_cert_path());
    if (!ctx) {
        enet_peer_reset(peer);
        enet_host_destroy(h);
        online_result.emit(false, "Enkripsi koneksi gagal disiapkan.");
        return;
    }
    Impl& m = *impl_;
    m.host = h;
    ++m.generation;
    m.tls = std::move(ctx);
    peer->data = reinterpret_cast<void*>(intptr_t{1});
    m.links[1] = std::make_unique<PeerLink>(1, peer, MAX_MESSAGE_TO_CLIENT);
    apply_peer_timeout(*m.links[1]);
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

Net::Error Net::start_server(const Json& cfg) {
    stop();
    srv_.reset();
    if (!factory_) {
        engine::log_error("[server] inti server tidak terpasang");
        return Error::cant_create;
    }
    const std::string dir = engine::user_path(SERVER_DIR);
    if (!engine::make_dirs(dir)) return Error::cant_create;
    ServerCert cert;
    if (!cert.obtain(dir)) return Error::cant_create;
    const int64_t port = engine::json_int(cfg, "port", DEFAULT_PORT);
    const int64_t max_players = engine::json_int(cfg, "max_players", DEFAULT_SERVER_MAX_PLAYERS);
    // The transport numbers peers in 12 bits. Peers still logging in have their own share.
    const int64_t peers = std::clamp<int64_t>(max_players, 1, 4000) + SERVER_EXTRA_PEERS + SERVER_PENDING_PEERS;
    if (!enet_ready() || port < 0 || port > 65535) return Error::cant_create;
    ENetAddress a{};
    a.host = ENET_HOST_ANY;
    a.port = static_cast<uint16_t>(port);
    errno = 0;
    ENetHost* h = enet_host_create(&a, static_cast<size_t>(peers), 1, 0, 0);
    if (!h) return host_error();
    SslCtxPtr ctx = TlsContext::make_server(cert.key.get(), cert.cert.get());
    if (!ctx) {
        enet_host_destroy(h);
        return Error::cant_create;
    }
    h->maximumPacketSize = SERVER_MAX_PACKET;
    h->maximumWaitingData = SERVER_MAX_WAITING;
    h->intercept = &Net::intercept_datagram;
    Impl& m = *impl_;
    m.host = h;
    ++m.generation;
    m.tls = std::move(ctx);
    m.pending.clear();
    traffic_ = {};
    if (!m.jobs) m.jobs = std::make_unique<engine::JobQueue>(SERVER_WORKERS, [] { OPENSSL_thread_stop(); });
    m.sealers = std::make_unique<WorkerPool>(m.seal_threads ? m.seal_threads : WorkerPool::fitting(SEAL_THREADS),
                                             [] { OPENSSL_thread_stop(); });
    m.mode = Impl::Mode::server;
    m.my_id = 1;
    hosted_port = bound_port(h);
    players.clear();
    m.spots.clear();
    m.audience.clear();
    srv_ = factory_(*this, cfg);
    if (srv_) srv_->add_routes(m.router);
    return Error::ok;
}

void Net::stop() {
    Impl& m = *impl_;
    const bool was_server = m.mode == Impl::Mode::server;
    if (m.host) {
        for (auto& [id, l] : m.links)
            if (l->peer) enet_peer_disconnect_now(l->peer, 0);
        enet_host_flush(m.host);
        enet_host_destroy(m.host);
        m.host = nullptr;
    }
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
    m.spots.clear();
    m.audience.clear();
    joining_ = false;
    welcomed_ = false;
    session_->line_closed();
    auth_req_ = Json();
    if (was_server) srv_.reset();
}

void Net::leave(double limit) {
    Impl& m = *impl_;
    PeerLink* l = m.mode == Impl::Mode::client ? link(1) : nullptr;
    if (m.host && l && l->peer) {
        // The transport sends the close after everything queued before it, and the other
        // end reads it in that order.
        push_secure(*l, true);
        enet_peer_disconnect_later(l->peer, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        for (;;) {
            const double left =
                std::chrono::duration<double, std::milli>(until - std::chrono::steady_clock::now()).count();
            if (left < 1.0) break;
            ENetEvent ev;
            const int got = enet_host_service(m.host, &ev, static_cast<uint32_t>(left));
            if (got < 0) break;
            if (got > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                l->peer = nullptr;
                break;
            }
            // Nothing that arrives now is acted on: the program is on its way out.
            if (got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    stop();
}

void Net::fail(const std::string& msg, Failure why) {
    if (!joining_) return;
    const bool online_attempt = !auth_req_.is_null();
    stop();
    failure_ = why;
    if (online_attempt) online_result.emit(false, msg);
    else join_result.emit(false, msg);
}

void Net::fail_at_end_of_poll(const std::string& msg) {
    const int attempt = attempt_;
    impl_->at_end_of_poll.push_back([this, attempt, msg] {
        if (attempt_ == attempt) fail(msg);
    });
}

// --- server operations ---------------------------------------------------------------

PeerLink* Net::link(int id) const {
    auto it = impl_->links.find(id);
    return it == impl_->links.end() ? nullptr : it->second.get();
}

void Net::apply_peer_timeout(PeerLink& l) {
    if (!l.peer) return;
    enet_peer_timeout(l.peer, PEER_TIMEOUT_LIMIT, PEER_TIMEOUT_MIN_MS, PEER_TIMEOUT_MAX_MS);
    // Told to the other end too, so only once the connection stands.
    if (l.peer->state != ENET_PEER_STATE_CONNECTED) return;
    // The transport narrows its window of reliable data in flight whenever a round trip
    // comes back slower than the last; on a jittery link that soon leaves one packet per
    // round trip, and steps and saves seconds late. Everything here is reliable: the
    // window keeps the size the bandwidth gives it.
    enet_peer_throttle_configure(l.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

void Net::drop_later(int id, double delay) {
    impl_->timers.after(delay, [this, id] {
        PeerLink* l = link(id);
        if (!l || !l->peer) return;
        // A plain disconnect discards what the peer has not acknowledged yet, so a client whose
        // frame stalled would lose the refusal or kick text it is being dropped with: that goes
        // out first, and a peer that never acknowledges it is cut off a little later.
        push_secure(*l, true);
        enet_peer_disconnect_later(l->peer, 0);
        impl_->timers.after(DROP_GRACE, [this, id] {
            if (PeerLink* k = link(id); k && k->peer) enet_peer_disconnect(k->peer, 0);
        });
    });
}

void Net::kick(int id, std::string_view msg) {
    if (!is_host() || !link(id)) return;
    if (is_connected(id)) send_rpc(id, "_cl_kicked", Json::array({std::string(msg)}));
    drop_later(id, KICK_DROP_DELAY);
}

void Net::replace_session(int old_id, std::string_view msg) {
    if (!is_host()) return;
    if (is_connected(old_id)) send_rpc(old_id, "_cl_kicked", Json::array({std::string(msg)}));
    run_leaving(old_id);
    if (link(old_id)) drop_later(old_id, KICK_DROP_DELAY);
}

std::string Net::peer_ip(int id) const {
    const PeerLink* l = link(id);
    if (!l || !l->peer) return "?";
    char buf[64] = {};
    if (enet_address_get_host_ip(&l->peer->address, buf, sizeof buf) != 0) return "?";
    return buf;
}

void Net::set_server_factory(ServerFactory factory) { factory_ = std::move(factory); }

void Net::set_seal_threads(unsigned threads) { impl_->seal_threads = threads; }

void Net::hurry(int peer) { impl_->hurry(peer); }

void Net::run_leaving(int id) {
    PeerLink* l = link(id);
    if (l) {
        if (l->left_done) return;
        l->left_done = true;
    }
    const bool server = impl_->mode == Impl::Mode::server;
    if (server && srv_ && l && l->auth_seen) {
        try {
            srv_->on_left(id);
        } catch (const std::exception& e) {
            ++stats_.handler_threw;
            engine::log_error(std::string("[server] on_left: ") + e.what());
        }
    }
    impl_->batcher.forget(id);
    impl_->looks.forget(id);
    impl_->spots.erase(id);
    std::vector<int> told;
    impl_->audience.forget(id, &told);
    auto it = players.find(id);
    if (it == players.end()) return;
    players.erase(it);
    peer_left.emit(id);
    // On the server only those who were told of the player hear it leave.
    if (server) send_rpc_to("_cl_left", Json::array({id}), told);
    else send_rpc_all("_cl_left", Json::array({id}), id);
}

// --- the main loop -------------------------------------------------------------------

void Net::Impl::hurry_resends() {
    const double now = timers.now();
    for (auto it = hurried.begin(); it != hurried.end();) {
        const auto l = links.find(it->first);
        if (now > it->second || l == links.end() || !l->second->peer) {
            it = hurried.erase(it);
            continue;
        }
        shorten_resend_waits(l->second->peer);
        ++it;
    }
}

void Net::service_events(int& budget) {
    Impl& m = *impl_;
    if (!m.host) return;
    const ServingScope serving(this);
    const uint64_t gen = m.generation;
    for (int round = 0; round < SERVICE_ROUNDS && budget != 0; ++round) {
        ENetEvent ev;
        // The one walk of every peer, and the socket read: the datagrams waiting, up to the
        // transport's share of a call or to the first that completes a connection (which the
        // datagrams after it need done). What they bring waits in a queue, taken without
        // another walk.
        int got = enet_host_service(m.host, &ev, 0);
        while (got > 0) {
            service_event(&ev);
            if (!m.host || gen != m.generation) return;
            if (budget > 0 && --budget == 0) break;
            got = enet_host_check_events(m.host, &ev);
        }
        // A read cut short leaves datagrams on the socket: another round takes them.
        if (got < 0 || budget == 0 || !socket_readable(m.host)) break;
    }
    flush_output();
    enet_host_flush(m.host);
    free_retired();
}

void Net::free_retired() {
    Impl& m = *impl_;
    if (m.retired.empty() || !m.jobs) return;
    auto links = std::make_shared<std::vector<std::unique_ptr<PeerLink>>>(std::move(m.retired));
    m.retired.clear();
    m.jobs->submit([links]() -> std::function<void()> {
        links->clear();
        return {};
    });
}

void Net::poll(double dt) {
    Impl& m = *impl_;
    m.in_poll = true;
    sweep_pending();
    // A flood must not hold the frame: on the server what is left waits for the next one.
    int budget = m.mode == Impl::Mode::server ? SERVER_EVENTS_PER_FRAME : -1;
    m.hurry_resends();
    service_events(budget);
    if (m.jobs) m.jobs->poll();
    run_handshakes();
    run_logins();
    m.timers.advance(dt);
    session_->advance(dt);
    if (m.mode == Impl::Mode::server && srv_) {
        m.tick_acc += dt;
        if (m.tick_acc >= SERVER_TICK) {
            // What lies beyond one tick is dropped: after a stall, one tick, not a burst.
            m.tick_acc = 0;
            flush_output();  // the frame's other messages go first, and are not the tick's
            const auto from = std::chrono::steady_clock::now();
            try {
                flush_events();
                flush_output();  // the batches are only sent once encrypted
            } catch (const std::exception& e) {
                engine::log_error(std::string("[server] batches: ") + e.what());
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
            ++perf_.ticks;
            perf_.tick_ms_sum += ms;
            perf_.tick_ms_max = std::max(perf_.tick_ms_max, ms);
            try {
                if (srv_) srv_->tick(SERVER_TICK);
            } catch (const std::exception& e) {
                engine::log_error(std::string("[server] tick: ") + e.what());
            }
        }
    }
    auto later = std::move(m.at_end_of_poll);
    m.at_end_of_poll.clear();
    for (auto& fn : later) fn();
    if (m.host) {
        flush_output();
        enet_host_flush(m.host);
    }
    m.in_poll = false;
}

void Net::wait(double seconds) {
    if (seconds <= 0) return;
    Impl& m = *impl_;
    if (!m.host || m.mode != Impl::Mode::server) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Every service walks every peer, so what arrives is gathered for up to one gap and then
    // taken together, instead of one walk for each datagram.
    const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(SERVER_FLUSH_GAP));
    auto served = Clock::now();  // poll() has just serviced
    int budget = SERVER_EVENTS_PER_FRAME;
    while (m.host && budget > 0) {
        // Whole milliseconds are the socket wait's unit; what is left under one is slept.
        const double left = ms(until - Clock::now());
        if (left < 1.0) break;
        enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        if (enet_socket_wait(m.host->socket, &cond, static_cast<enet_uint32>(left)) != 0) break;
        if (!(cond & ENET_SOCKET_WAIT_RECEIVE)) {
            if (cond & ENET_SOCKET_WAIT_INTERRUPT) continue;
            break;  // the time is up
        }
        std::this_thread::sleep_until(std::min(served + gap, until));
        service_events(budget);
        served = Clock::now();
    }
    const auto rest = until - Clock::now();
    if (rest > Clock::duration::zero()) std::this_thread::sleep_for(rest);
}

uint64_t Net::bytes_received() const { return impl_->host ? impl_->host->totalReceivedData : 0; }

uint64_t Net::bytes_sent() const { return impl_->host ? impl_->host->totalSentData : 0; }

Net::Perf Net::take_perf() {
    Perf p = perf_;
    perf_ = {};
    return p;
}

void Net::flush_events() {
    Impl& m = *impl_;
    if (m.batcher.idle()) return;
    match_spots(players, m.spots);
    EventBatcher::Sources src;
    ServerHandler* core = srv_.get();
    src.vitals = [core](int id) { return core ? core->vitals(id) : std::nullopt; };
    if (world) src.monsters_near = [w = world](Tile t, int radius) { return w->monsters_near(t, radius); };
    const RpcProcedure* proc = RpcCatalogue::find("_cl_batch");
    const EventBatcher::Tick& tick = m.batcher.flush(m.spots, src);
    tell_sighted(tick.sighted);
    for (size_t i = 0; i < tick.size(); ++i) {
        // Encoded once for every player it goes to.
        const std::string msg = RpcCodec::frame(*proc, tick.args(i));
        for (int id : tick.to(i)) {
            PeerLink* l = connected_link(id);
            if (l && send_message(*l, msg, true)) ++perf_.rpcs;
        }
    }
}

void Net::service_event(void* event) {
    ENetEvent& ev = *static_cast<ENetEvent*>(event);
    switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT: on_peer_connected(ev.peer); break;
    case ENET_EVENT_TYPE_DISCONNECT: {
        const int id = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
        ev.peer->data = nullptr;
        if (PeerLink* l = link(id)) l->peer = nullptr;
        if (id != 0) on_peer_disconnected(id);
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        const std::string bytes(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
        const bool reliable = (ev.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
        enet_packet_destroy(ev.packet);
        ++traffic_.packets_in;
        const int id = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
        if (PeerLink* l = link(id)) on_packet(*l, bytes, reliable);
        break;
    }
    case ENET_EVENT_TYPE_NONE: break;
    }
}

void Net::on_peer_connected(void* enet_peer) {
    auto* peer = static_cast<ENetPeer*>(enet_peer);
    Impl& m = *impl_;
    if (m.mode == Impl::Mode::client) {
        PeerLink* l = link(1);
        if (!l || l->peer != peer || l->state != PeerLink::State::connecting) return;
        connect_s_ = m.timers.now() - attempt_t0_;
        if (!m.encrypted()) {
            l->state = PeerLink::State::authenticating;  // until the host tells us our id
            return;
        }
        l->state = PeerLink::State::handshaking;
        apply_peer_timeout(*l);
        l->tls = std::make_shared<TlsChannel>(m.tls.get(), false, TLS_SERVER_NAME);
        if (!l->tls->ok()) {
            fail("Enkripsi koneksi gagal disiapkan.");
            return;
        }
        const int attempt = attempt_;
        m.timers.after(AUTH_TIMEOUT, [this, attempt] {
            if (attempt_ == attempt && joining_) fail("Login gagal (waktu habis).");
        });
        l->tls->start();
        flush_tls(*l);
        return;
    }
    if (m.mode != Impl::Mode::host && m.mode != Impl::Mode::server) {
        enet_peer_reset(peer);
        return;
    }
    const int id = g_next_peer_id.fetch_add(1);
    peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    auto owned = std::make_unique<PeerLink>(id, peer, MAX_MESSAGE_TO_AUTHORITY);
    PeerLink& l = *owned;
    m.links[id] = std::move(owned);
    if (m.mode == Impl::Mode::host) {
        // A LAN game has no login: the peer is in at once and learns its id.
        l.state = PeerLink::State::admitted;
        std::string msg(1, static_cast<char>(wire::LAN_ID));
        net_text::put_u32(msg, static_cast<uint32_t>(id));
        send_raw(l, msg, true);
        return;
    }
    l.state = PeerLink::State::handshaking;
    l.tls = std::make_shared<TlsChannel>(m.tls.get(), true, nullptr);
    if (!l.tls->ok()) {
        enet_peer_disconnect(peer, 0);
        return;
    }
    m.timers.after(AUTH_TIMEOUT, [this, id] {
        PeerLink* k = link(id);
        if (k && k->peer && k->state != PeerLink::State::admitted) enet_peer_disconnect(k->peer, 0);
    });
}

void Net::on_peer_disconnected(int id) {
    Impl& m = *impl_;
    if (m.mode == Impl::Mode::client) {
        PeerLink* l = link(id);
        if (id != 1 || !l) return;
        if (joining_) {
            if (!m.login_refusal.empty()) fail(std::string(m.login_refusal));
            else fail(l->state == PeerLink::State::connecting ? "Tidak bisa terhubung ke server." : "Server terputus.");
            return;
        }
        const bool was_in = welcomed_ || m.online;
        stop();
        if (was_in) closed.emit("Koneksi ke server terputus.");
        return;
    }
    if (m.mode != Impl::Mode::host && m.mode != Impl::Mode::server) return;
    const uint64_t gen = m.generation;
    run_leaving(id);
    if (gen != m.generation) return;
    auto it = m.links.find(id);
    if (it == m.links.end()) return;
    // A session's teardown is the workers' (a thousand leaving at once would hold the frame),
    // once everything it received has been handled here.
    if (m.jobs) m.retired.push_back(std::move(it->second));
    m.links.erase(it);
}

// --- packets ------------------------------------------------------------------------

void Net::on_packet(PeerLink& l, std::string_view bytes, bool reliable) {
    Impl& m = *impl_;
    if (bytes.empty()) {
        ++stats_.malformed;
        return;
    }
    const auto kind = static_cast<uint8_t>(bytes[0]);
    if (m.encrypted()) {
        if (kind == wire::TLS && reliable && l.tls) {
            l.tls_seen = true;
            // The server's side of a handshake signs with its key: that waits its turn on a worker.
            if (m.mode == Impl::Mode::server && (l.tls_busy || !l.tls_backlog.empty() || !l.tls->handshake_done())) {
                queue_handshake(l, bytes.substr(1));
                return;
            }
            on_tls_bytes(l, bytes.substr(1));
            return;
        }
        if (kind == wire::SEALED && l.tls && !l.tls_busy && l.tls->seal()) {
            if (l.state != PeerLink::State::admitted) {
                ++stats_.unadmitted;
                return;
            }
            std::optional<std::string> plain = l.tls->seal()->open(bytes);
            if (!plain) {
                ++stats_.unencrypted;
                return;
            }
            on_rpc(l, *plain);
            return;
        }
        ++stats_.unencrypted;  // nothing plain is read on an encrypted connection
        return;
    }
    if (kind == wire::RPC) {
        on_rpc(l, bytes);
        return;
    }
    if (kind == wire::LAN_ID && m.mode == Impl::Mode::client && l.id == 1 && bytes.size() == 5 &&
        l.state == PeerLink::State::authenticating) {
        const auto id = static_cast<int>(net_text::get_u32(bytes.data() + 1));
        if (id < 2) {
            ++stats_.malformed;
            return;
        }
        m.my_id = id;
        l.state = PeerLink::State::admitted;
        if (joining_) send_to_authority("_srv_hello", Json::array({local_info}));
        return;
    }
    ++stats_.malformed;
}

void Net::on_tls_bytes(PeerLink& l, std::string_view bytes) {
    TlsChannel& t = *l.tls;
    const bool was_done = t.handshake_done();
    const bool ok = t.feed(bytes);
    flush_tls(l);  // the handshake's answer, or the alert of a failure
    on_tls_fed(l, ok, !was_done && t.handshake_done(), t.take_plain());
}

void Net::on_tls_fed(PeerLink& l, bool ok, bool just_done, const std::string& plain) {
    Impl& m = *impl_;
    const int id = l.id;
    const uint64_t gen = m.generation;
    if (!ok) {
        if (m.mode == Impl::Mode::client) {
            if (joining_) {
                if (l.tls && l.tls->certificate_rejected()) fail(CERT_MISMATCH_TEXT, Failure::certificate);
                else fail("Tidak bisa terhubung ke server.");
            } else {
                const bool was_in = m.online;
                stop();
                if (was_in) closed.emit("Koneksi ke server terputus.");
            }
        } else {
            ++stats_.malformed;
            if (l.peer) enet_peer_disconnect(l.peer, 0);
        }
        return;
    }
    if (just_done) {
        l.state = PeerLink::State::authenticating;
        if (m.mode == Impl::Mode::client) client_send_login(l);
    }
    if (plain.empty()) return;
    l.framer.feed(plain);
    std::string msg;
    for (;;) {
        if (gen != m.generation || link(id) != &l) return;  // a handler closed this link
        const StreamFramer::Next n = l.framer.next(msg);
        if (n == StreamFramer::Next::none) return;
        if (n == StreamFramer::Next::too_large) {
            ++stats_.too_large;
            continue;
        }
        on_secure_message(l, msg);
    }
}

void Net::on_secure_message(PeerLink& l, std::string_view msg) {
    Impl& m = *impl_;
    if (msg.empty()) {
        ++stats_.malformed;
        return;
    }
    const auto kind = static_cast<uint8_t>(msg[0]);
    const std::string_view body = msg.substr(1);
    const bool server = m.mode == Impl::Mode::server;
    const bool client = m.mode == Impl::Mode::client;
    if (kind == wire::RPC) {
        if (l.state != PeerLink::State::admitted) {
            ++stats_.unadmitted;
            return;
        }
        on_rpc(l, msg);
    } else if (kind == wire::LOGIN_REQUEST && server) {
        server_on_login_request(l, body);
    } else if (kind == wire::LOGIN_DONE && server) {
        server_on_login_done(l);
    } else if (kind == wire::LOGIN_REPLY && client) {
        client_on_login_reply(body);
    } else if (kind == wire::ADMITTED && client) {
        client_on_admitted(l, body);
    } else {
        ++stats_.malformed;
    }
}

void Net::send_raw(PeerLink& l, std::string_view bytes, bool reliable) {
    if (!l.peer) return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return;
    if (enet_peer_send(l.peer, 0, p) < 0) enet_packet_destroy(p);
    else ++traffic_.packets_out;
}

void Net::flush_tls(PeerLink& l) {
    if (!l.tls || l.tls_busy || !l.peer) return;
    // Read straight into the packets: no copy on the way.
    for (size_t n = l.tls->outgoing_size(); n > 0; n = l.tls->outgoing_size()) {
        const size_t take = std::min(n, TLS_CHUNK);
        ENetPacket* p = enet_packet_create(nullptr, 1 + take, ENET_PACKET_FLAG_RELIABLE);
        if (!p) return;
        p->data[0] = static_cast<uint8_t>(wire::TLS);
        const size_t got = l.tls->read_outgoing(reinterpret_cast<char*>(p->data) + 1, take);
        if (got == 0) {
            enet_packet_destroy(p);
            return;
        }
        if (got < take) enet_packet_resize(p, 1 + got);
        if (enet_peer_send(l.peer, 0, p) < 0) enet_packet_destroy(p);
        else ++traffic_.packets_out;
    }
}

void Net::send_tls_out(PeerLink& l, const std::string& out) {
    for (size_t at = 0; at < out.size(); at += TLS_CHUNK) {
        std::string packet(1, static_cast<char>(wire::TLS));
        packet.append(out, at, TLS_CHUNK);
        send_raw(l, packet, true);
    }
}

void Net::send_secure(PeerLink& l, std::string_view msg) {
    if (!l.tls || l.tls_busy || !l.tls->handshake_done()) return;
    // Grown in place: a copy left behind could keep a password in freed memory.
    if (l.out_plain.size() + 4 + msg.size() > l.out_plain.capacity()) {
        std::string grown;
        grown.reserve(std::max(2 * l.out_plain.capacity(), l.out_plain.size() + 4 + msg.size()));
        grown.append(l.out_plain);
        OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
        l.out_plain.swap(grown);
    }
    StreamFramer::append_wrapped(l.out_plain, msg);
    if (!l.out_listed) {
        l.out_listed = true;
        impl_->out_line.push_back(l.id);
    }
}

Net::Output Net::output_state(PeerLink& l, bool force) {
    if (l.out_plain.empty() || !l.peer || !l.tls) {
        OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
        l.out_plain.clear();
        l.out_listed = false;
        return Output::none;
    }
    // While the transport still queues what it could not send yet (its window is full),
    // the rest waits here: its queue is walked on every service, ours is not.
    if (l.tls_busy || (!force && !enet_list_empty(&l.peer->outgoingCommands) && l.peer->reliableDataInTransit > 0))
        return Output::held;
    return Output::ready;
}

bool Net::push_secure(PeerLink& l, bool force) {
    const Output state = output_state(l, force);
    if (state != Output::ready) return state == Output::none;
    seal_waiting(l);
    l.out_listed = false;
    flush_tls(l);
    return true;
}

void Net::flush_output() {
    Impl& m = *impl_;
    std::vector<int>& line = m.out_line;
    std::vector<PeerLink*>& ready = m.out_ready;
    ready.clear();
    size_t kept = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        PeerLink* l = link(line[i]);
        if (!l || !l->out_listed) continue;
        const Output state = output_state(*l, false);
        if (state == Output::held) line[kept++] = line[i];
        else if (state == Output::ready) ready.push_back(l);
    }
    line.resize(kept);
    const auto send = [this, &ready](size_t i) {
        ready[i]->out_listed = false;
        flush_tls(*ready[i]);
    };
    // Each link's session is its own, so they are encrypted side by side; the transport gets
    // them from here alone, link by link in the line's order, while the later ones are done.
    if (m.sealers) {
        m.sealers->run_in_order(ready.size(), [&ready](size_t i) { seal_waiting(*ready[i]); }, send, SEAL_GRAIN);
    } else {
        for (size_t i = 0; i < ready.size(); ++i) {
            seal_waiting(*ready[i]);
            send(i);
        }
    }
    ready.clear();
}

bool Net::send_message(PeerLink& l, const std::string& msg, bool reliable) {
    if (!l.peer) return false;
    if (!l.tls) {
        send_raw(l, msg, reliable);
        return true;
    }
    if (l.tls_busy || !l.tls->handshake_done()) return false;
    if (!reliable && l.tls->seal() && msg.size() + DatagramSeal::HEADER + DatagramSeal::TAG <= TLS_CHUNK) {
        const std::string sealed = l.tls->seal()->seal(msg);
        if (sealed.empty()) return false;
        send_raw(l, sealed, false);
        return true;
    }
    send_secure(l, msg);
    return l.tls->ok();
}

}  // namespace tavri
