// Net: the dedicated server's peers that have not logged in yet. They get their
// own share of the transport's slots, a few per address, and only a short time
// to begin their handshake, so a flood from one address never keeps a player
// from another address out.
#include <enet/enet.h>

#include "net/net.hpp"
#include "net/net_impl.hpp"

namespace tavri {

namespace {

// The Net whose host is being serviced on this thread: the transport's
// datagram hook has no room for a pointer of its own.
thread_local const Net* g_serving = nullptr;

bool on_its_way_out(const ENetPeer& p) {
    return p.state == ENET_PEER_STATE_DISCONNECT_LATER || p.state == ENET_PEER_STATE_DISCONNECTING ||
           p.state == ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT;
}

// A connection request: a datagram for no peer yet whose first command is a connect.
bool is_connect_request(const uint8_t* data, size_t len) {
    if (len < 2) return false;
    const uint16_t word = static_cast<uint16_t>((data[0] << 8) | data[1]);
    const uint16_t flags = word & ENET_PROTOCOL_HEADER_FLAG_MASK;
    const uint16_t peer = word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peer != ENET_PROTOCOL_MAXIMUM_PEER_ID || (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return false;
    const size_t header = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    return len > header && (data[header] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}

}  // namespace

Net::ServingScope::ServingScope(const Net* n) : previous_(g_serving) { g_serving = n; }
Net::ServingScope::~ServingScope() { g_serving = previous_; }

int Net::intercept_datagram(ENetHost* host, ENetEvent*) {
    const Net* n = g_serving;
    if (!n || !host || n->impl_->host != host) return 0;
    if (!is_connect_request(host->receivedData, host->receivedDataLength)) return 0;
    if (n->allow_connect(host)) return 0;
    ++n->traffic_.refused_connects;
    return 1;  // never reaches the transport: no slot is taken
}

bool Net::admitted(const ENetPeer* p) const {
    const Impl& m = *impl_;
    if (m.host && p >= m.host->peers) {
        const auto i = static_cast<size_t>(p - m.host->peers);
        if (i < m.pending.size() && m.pending[i].admitted) return m.pending[i].connect_id == p->connectID;
    }
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(p->data));
    const PeerLink* l = id != 0 ? link(id) : nullptr;
    return l && l->state == PeerLink::State::admitted;
}

void Net::slot_admitted(const ENetPeer* p) {
    Impl& m = *impl_;
    if (!m.host || !p || p < m.host->peers || p >= m.host->peers + m.host->peerCount) return;
    m.pending.resize(m.host->peerCount);
    Impl::PendingSlot& slot = m.pending[static_cast<size_t>(p - m.host->peers)];
    slot = {};
    slot.connect_id = p->connectID;
    slot.admitted = true;
}

size_t Net::pending_from(ENetHost* host, uint32_t address, size_t* total) const {
    size_t from = 0, all = 0;
    for (const ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
        if (p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_ZOMBIE || admitted(p)) continue;
        ++all;
        if (p->address.host == address) ++from;
    }
    if (total) *total = all;
    return from;
}

bool Net::allow_connect(ENetHost* host) const {
    size_t total = 0;
    const size_t from = pending_from(host, host->receivedAddress.host, &total);
    return from < static_cast<size_t>(PENDING_PER_ADDRESS) && total < impl_->pending_slots;
}

void Net::sweep_pending() {
    Impl& m = *impl_;
    if (m.mode != Impl::Mode::server || !m.host) return;
    ENetHost* host = m.host;
    m.pending.resize(host->peerCount);
    const double now = m.timers.now();
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* p = &host->peers[i];
        Impl::PendingSlot& slot = m.pending[i];
        if (slot.admitted && slot.connect_id == p->connectID && p->state != ENET_PEER_STATE_DISCONNECTED &&
            p->state != ENET_PEER_STATE_ZOMBIE)
            continue;
        if (p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_ZOMBIE || admitted(p)) {
            slot = {};
            continue;
        }
        if (!slot.tracked || slot.connect_id != p->connectID) slot = {true, p->connectID, now, -1};
        if (on_its_way_out(*p) && slot.drop_since < 0) slot.drop_since = now;
        const int id = static_cast<int>(reinterpret_cast<intptr_t>(p->data));
        const PeerLink* l = id != 0 ? link(id) : nullptr;
        const bool begun = l && l->tls_seen;
        const bool silent = !begun && now - slot.since >= HANDSHAKE_START_TIMEOUT;
        const bool overdue = now - slot.since >= AUTH_TIMEOUT + DROP_GRACE;
        const bool unconfirmed = slot.drop_since >= 0 && now - slot.drop_since >= DROP_GRACE;
        if (silent || overdue || unconfirmed) {
            slot = {};
            drop_pending(p);
            if (!m.host) return;
        }
    }
}

void Net::drop_pending(ENetPeer* p) {
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(p->data));
    p->data = nullptr;
    enet_peer_disconnect_now(p, 0);  // the slot is free at once; no event follows
    ++traffic_.dropped_pending;
    if (id == 0) return;
    if (PeerLink* l = link(id)) l->peer = nullptr;
    on_peer_disconnected(id);
}

size_t Net::waiting_bytes() const {
    const ENetHost* host = impl_->host;
    if (!host) return 0;
    size_t sum = 0;
    for (const ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) sum += p->totalWaitingData;
    return sum;
}

}  // namespace tavri
