// Net: the transport's connections and what arrives on them.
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
#include "net/host_relays.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"
#include "net/rpc_codec.hpp"
#include "net/server_cert.hpp"
#include "net/tls_context.hpp"
#include "net/wire_kind.hpp"

namespace tavri {

namespace {

// Process-wide, never reset: a delayed server action that looks a peer up by
// id must never find a player who joined later.
std::atomic<int> g_next_peer_id{2};

std::string& trusted_cert_override() {
    static std::string path;
    return path;
}

}  // namespace

Net::Net()
    : impl_(std::make_unique<Impl>()),
      session_(std::make_unique<OnlineSession>(*this)),
      relays_(std::make_unique<HostRelays>(*this, impl_->router, perf_.pos_us)) {
    add_client_receivers();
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
    const std::vector<int> told = relays_->forget(id);
    auto it = players.find(id);
    if (it == players.end()) return;
    players.erase(it);
    peer_left.emit(id);
    // On the server only those who were told of the player hear it leave.
    if (server) {
        send_rpc_to("_cl_left", Json::array({id}), told);
        impl_->event_weight += static_cast<int>(told.size() / LEFT_NOTICES_PER_EVENT);
    }
    else send_rpc_all("_cl_left", Json::array({id}), id);
}

void Net::service_event(void* event) {
    ENetEvent& ev = *static_cast<ENetEvent*>(event);
    switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
        impl_->watch_of(ev.peer) = {};  // the slot's last peer is not this one
        on_peer_connected(ev.peer);
        break;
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
        if (PeerLink* l = link(id)) {
            impl_->watch_of(ev.peer).heard_at = impl_->timers.now();
            on_packet(*l, bytes, reliable);
        }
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
    // Its handshake answer and login reply must arrive within AUTH_TIMEOUT on a lossy link too.
    m.hurry(id, AUTH_TIMEOUT);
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

}  // namespace tavri
