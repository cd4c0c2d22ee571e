// Net: what leaves: plain packets, TLS records, and each tick's encrypted output.
#include <algorithm>

#include <openssl/crypto.h>

#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/wire_kind.hpp"

namespace tavri {

namespace {

// Encrypts a link's waiting output into its session's outgoing records. It touches that
// link alone, so links can be done on several threads at once.
void seal_waiting(PeerLink& l) noexcept {
    const size_t used = l.out_plain.size();
    l.tls->write(l.out_plain);
    OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
    l.out_plain.clear();
    // A peer that once got a roster keeps no roster-sized buffer.
    if (l.out_plain.capacity() > std::max(Net::OUT_KEEP_BYTES, Net::OUT_KEEP_FACTOR * used))
        std::string().swap(l.out_plain);
}

}  // namespace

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
