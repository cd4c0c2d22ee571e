#include "flood_peers.hpp"

#include <algorithm>
#include <cstring>

#include "net/net.hpp"
#include "net/tls_context.hpp"
#include "net/wire_kind.hpp"

namespace tavri::test {

namespace {

ENetAddress address(const std::string& ip, int port) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, ip.c_str());
    a.port = static_cast<uint16_t>(port);
    return a;
}

ENetHost* bound_host(const ENetAddress& from, size_t peers) {
    enet_initialize();
    ENetAddress a = from;
    a.port = 0;
    return enet_host_create(&a, peers, 1, 0, 0);
}

// Gives up on a connect the server ignores within about a second, not the default five.
void impatient(ENetPeer* p) {
    if (p) enet_peer_timeout(p, 1, 800, 1500);
}

}  // namespace

// --- half-open ------------------------------------------------------------------

HalfOpenFlood::HalfOpenFlood(const std::string& from, int port, int per_burst)
    : from_(address(from, 0)), to_(address("127.0.0.1", port)), per_burst_(per_burst) {}

HalfOpenFlood::~HalfOpenFlood() {
    if (host_) enet_host_destroy(host_);
}

void HalfOpenFlood::burst() {
    if (host_) enet_host_destroy(host_);  // resets its peers without a word to the server
    host_ = bound_host(from_, static_cast<size_t>(per_burst_));
    if (!host_) return;
    for (int i = 0; i < per_burst_; ++i)
        if (enet_host_connect(host_, &to_, 1, 0)) ++sent_;
    enet_host_flush(host_);  // sends the requests; never serviced, so never acknowledges
}

// --- silent -----------------------------------------------------------------------

SilentFlood::SilentFlood(const std::string& from, int port, int peers) : to_(address("127.0.0.1", port)) {
    host_ = bound_host(address(from, 0), static_cast<size_t>(peers));
    if (!host_) return;
    for (int i = 0; i < peers; ++i) impatient(enet_host_connect(host_, &to_, 1, 0));
}

SilentFlood::~SilentFlood() {
    if (host_) enet_host_destroy(host_);
}

void SilentFlood::service(double) {
    if (!host_) return;
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            ev.peer->data = reinterpret_cast<void*>(intptr_t{1});
            ++connected_;
            if (connected_ > most_) most_ = connected_;
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            if (ev.peer->data) {
                --connected_;
                ++dropped_;
            }
            ev.peer->data = nullptr;
            impatient(enet_host_connect(host_, &to_, 1, 0));
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(ev.packet);
        }
    }
}

// --- fragments ----------------------------------------------------------------------

FragmentFlood::FragmentFlood(const std::string& from, int port) {
    host_ = bound_host(address(from, 0), 1);
    if (!host_) return;
    const ENetAddress to = address("127.0.0.1", port);
    peer_ = enet_host_connect(host_, &to, 1, 0);
}

FragmentFlood::~FragmentFlood() {
    if (host_) enet_host_destroy(host_);
}

void FragmentFlood::service(double) {
    if (!host_) return;
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            connected_ = true;
            next_seq_ = static_cast<uint16_t>(peer_->channels[0].outgoingReliableSequenceNumber + 1);
        }
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) dropped_ = true;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
}

void FragmentFlood::send_first_fragments(int count, size_t total, bool all_but_last) {
    if (!connected_ || dropped_) return;
    constexpr size_t piece = 1024;
    const uint32_t fragments = static_cast<uint32_t>((total + piece - 1) / piece);
    const uint32_t sent = all_but_last ? fragments - 1 : 1;
    uint8_t buf[sizeof(ENetProtocolHeader) + sizeof(ENetProtocolSendFragment) + piece] = {};
    std::memset(buf + sizeof(ENetProtocolHeader) + sizeof(ENetProtocolSendFragment), 'f', piece);
    auto* head = reinterpret_cast<ENetProtocolHeader*>(buf);
    auto* frag = reinterpret_cast<ENetProtocolSendFragment*>(buf + sizeof(ENetProtocolHeader));
    head->peerID = ENET_HOST_TO_NET_16(static_cast<uint16_t>(
        peer_->outgoingPeerID | (peer_->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
        ENET_PROTOCOL_HEADER_FLAG_SENT_TIME));
    frag->header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) |
                           static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
    frag->fragmentCount = ENET_HOST_TO_NET_32(fragments);
    frag->totalLength = ENET_HOST_TO_NET_32(static_cast<uint32_t>(total));
    for (int i = 0; i < count; ++i) {
        const uint16_t seq = next_seq_++;
        frag->header.reliableSequenceNumber = ENET_HOST_TO_NET_16(seq);
        frag->startSequenceNumber = ENET_HOST_TO_NET_16(seq);
        for (uint32_t n = 0; n < sent; ++n) {
            const size_t offset = n * piece;
            const size_t len = std::min(piece, total - offset);
            head->sentTime = ENET_HOST_TO_NET_16(static_cast<uint16_t>(enet_time_get() & 0xFFFF));
            frag->dataLength = ENET_HOST_TO_NET_16(static_cast<uint16_t>(len));
            frag->fragmentNumber = ENET_HOST_TO_NET_32(n);
            frag->fragmentOffset = ENET_HOST_TO_NET_32(static_cast<uint32_t>(offset));
            ENetBuffer b{};
            b.data = buf;
            b.dataLength = sizeof(ENetProtocolHeader) + sizeof(ENetProtocolSendFragment) + len;
            enet_socket_send(host_->socket, &peer_->address, &b, 1);
        }
    }
}

// --- handshakes ------------------------------------------------------------------------

HandshakeFlood::HandshakeFlood(const std::string& from, int port, int clients, const std::string& cert_path)
    : from_(address(from, 0)), to_(address("127.0.0.1", port)), ctx_(TlsContext::make_client(cert_path)) {
    clients_.resize(static_cast<size_t>(clients));
    for (Client& c : clients_) open(c);
}

HandshakeFlood::~HandshakeFlood() {
    for (Client& c : clients_) close(c);
}

void HandshakeFlood::open(Client& c) {
    c.host = bound_host(from_, 1);
    if (!c.host) return;
    c.peer = enet_host_connect(c.host, &to_, 1, 0);
    impatient(c.peer);
}

void HandshakeFlood::close(Client& c) {
    if (c.peer && c.host) enet_peer_disconnect_now(c.peer, 0);
    if (c.host) enet_host_destroy(c.host);
    c = Client{};
}

void HandshakeFlood::service(double) {
    auto flush = [](Client& c) {
        const std::string out = c.tls->take_outgoing();
        for (size_t at = 0; at < out.size(); at += Net::TLS_CHUNK) {
            std::string packet(1, static_cast<char>(wire::TLS));
            packet.append(out, at, Net::TLS_CHUNK);
            ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(c.peer, 0, p) < 0) enet_packet_destroy(p);
        }
    };
    for (Client& c : clients_) {
        if (!c.host) open(c);
        if (!c.host) continue;
        ENetEvent ev;
        bool again = false;
        while (!again && enet_host_service(c.host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                c.tls = std::make_unique<TlsChannel>(ctx_.get(), false, Net::TLS_SERVER_NAME);
                c.tls->start();
                flush(c);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                again = true;
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                const std::string bytes(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                if (!c.tls || bytes.empty() || static_cast<uint8_t>(bytes[0]) != wire::TLS) continue;
                const bool ok = c.tls->feed(std::string_view(bytes).substr(1));
                flush(c);
                if (!ok) again = true;
                if (c.tls->handshake_done()) {
                    ++done_;
                    again = true;
                }
            }
        }
        if (again) {
            enet_host_flush(c.host);  // the last flight goes out before hanging up
            close(c);
            open(c);
        } else {
            enet_host_flush(c.host);
        }
    }
}

}  // namespace tavri::test
