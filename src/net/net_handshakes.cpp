// Net: the dedicated server's handshakes and logins. The key signing of a
// handshake and the password hashing of a login run on worker threads; each
// frame starts only a bounded share of them, in all and per address, so a
// flood of either never holds the main loop. What comes back is checked
// against the link it was started for before it touches anything.
#include <map>
#include <optional>

#include <openssl/crypto.h>

#include "net/net.hpp"
#include "net/net_impl.hpp"

namespace tavri {

namespace {

// What one handshake step on a worker hands back.
struct HandshakeStep {
    bool ok = false;
    bool done = false;
    std::string out;
    std::string plain;
};

// Takes ids from the front of `line` while `start` may: each address gets at most
// `per_address` this frame, and those passed over keep their place for the next.
template <class Fits, class Start>
void serve_line(std::deque<int>& line, int per_frame, int per_address, const Fits& fits, const Start& start) {
    std::map<uint32_t, int> by_address;
    std::deque<int> passed;
    int started = 0;
    while (!line.empty() && started < per_frame) {
        const int id = line.front();
        line.pop_front();
        const std::optional<uint32_t> address = fits(id);
        if (!address) continue;  // gone, or no longer waiting
        int& n = by_address[*address];
        if (n >= per_address) {
            passed.push_back(id);
            continue;
        }
        if (!start(id)) {
            line.push_front(id);
            break;
        }
        ++n;
        ++started;
    }
    line.insert(line.begin(), passed.begin(), passed.end());
}

}  // namespace

void Net::run_job(std::function<std::function<void()>()> work) {
    Impl& m = *impl_;
    if (!m.jobs) m.jobs = std::make_unique<engine::JobQueue>(SERVER_WORKERS, [] { OPENSSL_thread_stop(); });
    m.jobs->submit(std::move(work));
}

// --- handshakes ----------------------------------------------------------------------

void Net::queue_handshake(PeerLink& l, std::string_view bytes) {
    if (l.tls_backlog.size() + bytes.size() > HANDSHAKE_MAX_BYTES) {
        ++stats_.too_large;
        l.tls_backlog.clear();
        if (l.peer) enet_peer_disconnect(l.peer, 0);
        return;
    }
    l.tls_backlog.append(bytes);
    if (l.tls_busy || l.tls_queued) return;
    l.tls_queued = true;
    impl_->handshake_line.push_back(l.id);
}

void Net::run_handshakes() {
    Impl& m = *impl_;
    if (m.mode != Impl::Mode::server) return;
    serve_line(
        m.handshake_line, HANDSHAKES_PER_FRAME, HANDSHAKES_PER_ADDRESS,
        [this](int id) -> std::optional<uint32_t> {
            PeerLink* l = link(id);
            if (!l || !l->peer || !l->tls_queued) return std::nullopt;
            return l->peer->address.host;
        },
        [this](int id) {
            if (impl_->handshakes_running >= HANDSHAKES_RUNNING) return false;
            start_handshake_step(*link(id));
            return true;
        });
}

void Net::start_handshake_step(PeerLink& l) {
    Impl& m = *impl_;
    l.tls_queued = false;
    l.tls_busy = true;
    ++m.handshakes_running;
    std::shared_ptr<TlsChannel> tls = l.tls;
    std::string bytes = std::move(l.tls_backlog);
    l.tls_backlog.clear();
    const int id = l.id;
    const uint64_t gen = m.generation;
    m.jobs->submit<HandshakeStep>(
        [tls, bytes = std::move(bytes)] {
            HandshakeStep s;
            s.ok = tls->feed(bytes);
            s.done = tls->handshake_done();
            s.out = tls->take_outgoing();
            s.plain = tls->take_plain();
            return s;
        },
        // Net owns the queue, so it outlives every answer; the generation and the
        // channel tell whether the link is still the one the step was for.
        [this, id, gen, tls](std::optional<HandshakeStep> s) {
            Impl& n = *impl_;
            if (gen != n.generation) return;
            --n.handshakes_running;
            PeerLink* k = link(id);
            if (!k || k->tls != tls) return;
            k->tls_busy = false;
            if (!s) {
                ++stats_.malformed;
                if (k->peer) enet_peer_disconnect(k->peer, 0);
                return;
            }
            send_tls_out(*k, s->out);
            const bool just_done = s->done && k->state == PeerLink::State::handshaking;
            on_tls_fed(*k, s->ok, just_done, s->plain);
            if (gen != n.generation || link(id) != k || k->tls_backlog.empty()) return;
            if (!k->tls->handshake_done()) {
                k->tls_queued = true;
                n.handshake_line.push_back(id);
                return;
            }
            const std::string rest = std::move(k->tls_backlog);
            k->tls_backlog.clear();
            on_tls_bytes(*k, rest);
        });
}

// --- logins --------------------------------------------------------------------------

void Net::run_logins() {
    Impl& m = *impl_;
    if (m.mode != Impl::Mode::server) return;
    serve_line(
        m.login_line, LOGINS_PER_FRAME, LOGINS_PER_ADDRESS,
        [this](int id) -> std::optional<uint32_t> {
            PeerLink* l = link(id);
            if (!l || !l->peer || !l->login_waiting) return std::nullopt;
            return l->peer->address.host;
        },
        [this](int id) {
            if (impl_->logins_running >= LOGINS_RUNNING) return false;
            begin_login(*link(id));
            return true;
        });
}

}  // namespace tavri
