// Net: what leaves: plain packets, TLS records, and each tick's encrypted output.
#include <algorithm>
#include <cstdint>

#include <openssl/crypto.h>

#include "engine/core/log.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/wire_kind.hpp"

namespace tavri {

namespace {

// Encrypts a link's waiting output into its session's outgoing records. It touches that
// link alone, so links can be done on several threads at once.
void seal_waiting(PeerLink& l) noexcept {
    l.tls->write(l.out_plain);
    OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
    // Given back, not kept for the next tick: thousands of links each keeping the most they
    // were sent in one tick was more memory than the output of any tick.
    std::string().swap(l.out_plain);
}

// What the peer's window of reliable data in flight still takes, less what the transport
// holds and has not sent yet. Handed more, it keeps the rest in its queue of commands,
// which it walks on every service: thousands of peers each with a long queue held the main
// loop for seconds. Kept in the session's own output instead, it goes as acknowledgements
// free the window; the transport's queue stays a window long at most, a short walk.
size_t window_room(const ENetPeer& p) {
    size_t busy = p.reliableDataInTransit;
    const ENetList& queue = p.outgoingCommands;
    for (auto it = enet_list_begin(&queue); it != enet_list_end(&queue); it = enet_list_next(it)) {
        const auto* c = reinterpret_cast<const ENetOutgoingCommand*>(it);
        if (c->packet && (c->command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)) busy += c->fragmentLength;
    }
    const size_t window =
        std::max<size_t>(size_t{p.packetThrottle} * p.windowSize / ENET_PEER_PACKET_THROTTLE_SCALE, p.mtu);
    if (busy == 0) return window;
    // Not a sliver of a packet once something is in flight: each costs the peer a command
    // and an acknowledgement.
    const size_t room = window > busy ? window - busy : 0;
    return room >= p.mtu ? room : 0;
}

// The session's encrypted bytes cut into transport packets, read straight into them: as
// much as the peer's window takes now, or with `all` everything. It touches that link alone
// and only reads its peer, so links are cut on several threads at once while the main loop
// hands earlier ones to the transport.
void cut_packets(PeerLink& l, bool all, std::vector<ENetPacket*>& out) noexcept {
    if (!l.tls || !l.peer) return;
    size_t room = all ? SIZE_MAX : window_room(*l.peer);
    for (size_t n = l.tls->outgoing_size(); n > 0 && room > 1; n = l.tls->outgoing_size()) {
        const size_t take = std::min({n, Net::TLS_CHUNK, room - 1});
        ENetPacket* p = enet_packet_create(nullptr, 1 + take, ENET_PACKET_FLAG_RELIABLE);
        if (!p) return;
        p->data[0] = static_cast<uint8_t>(wire::TLS);
        const size_t got = l.tls->read_outgoing(reinterpret_cast<char*>(p->data) + 1, take);
        if (got == 0) {
            enet_packet_destroy(p);
            return;
        }
        if (got < take) enet_packet_resize(p, 1 + got);
        out.push_back(p);
        if (!all) room -= std::min(room, 1 + got);
    }
}

}  // namespace

void Net::send_raw(PeerLink& l, std::string_view bytes, bool reliable) {
    if (!l.peer) return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return;
    if (enet_peer_send(l.peer, 0, p) < 0) enet_packet_destroy(p);
    else ++traffic_.packets_out;
}

void Net::flush_tls(PeerLink& l, bool all) {
    if (!l.tls || l.tls_busy || !l.peer) return;
    std::vector<ENetPacket*>& cut = impl_->cut_scratch;
    cut_packets(l, all, cut);
    hand_over(l, cut);
}

void Net::hand_over(PeerLink& l, std::vector<_ENetPacket*>& packets) {
    for (ENetPacket* p : packets) {
        if (!l.peer || enet_peer_send(l.peer, 0, p) < 0) enet_packet_destroy(p);
        else ++traffic_.packets_out;
    }
    packets.clear();
}

void Net::send_tls_out(PeerLink& l, const std::string& out) {
    for (size_t at = 0; at < out.size(); at += TLS_CHUNK) {
        std::string packet(1, static_cast<char>(wire::TLS));
        packet.append(out, at, TLS_CHUNK);
        send_raw(l, packet, true);
    }
}

void Net::send_secure(PeerLink& l, std::string_view msg) {
    if (append_secure(l, msg).to_list) impl_->out_line.push_back(l.id);
}

Net::Appended Net::append_secure(PeerLink& l, std::string_view msg) {
    if (!l.tls || l.tls_busy || !l.tls->handshake_done() || l.behind) return {};
    // Grown in place: a copy left behind could keep a password in freed memory.
    if (l.out_plain.size() + 4 + msg.size() > l.out_plain.capacity()) {
        std::string grown;
        grown.reserve(std::max(2 * l.out_plain.capacity(), l.out_plain.size() + 4 + msg.size()));
        grown.append(l.out_plain);
        OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
        l.out_plain.swap(grown);
    }
    StreamFramer::append_wrapped(l.out_plain, msg);
    const bool to_list = !l.out_listed;
    l.out_listed = true;
    return {l.tls->ok(), to_list};
}

Net::Output Net::output_state(PeerLink& l, bool force) {
    if (!l.peer || !l.tls || (l.out_plain.empty() && l.tls->outgoing_size() == 0)) {
        OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
        l.out_plain.clear();
        l.out_listed = false;
        return Output::none;
    }
    if (l.tls_busy) return Output::held;
    if (force) return Output::ready;
    // What was encrypted goes first; what came after waits behind it unencrypted, to be
    // sealed together when the way is clear.
    if (l.tls->outgoing_size() > 0) return Output::draining;
    if (l.out_plain.empty()) return Output::none;
    // While the transport still queues what it has not sent yet, or the window is full,
    // the rest waits here unencrypted and goes later in one record.
    if ((!enet_list_empty(&l.peer->outgoingCommands) && l.peer->reliableDataInTransit > 0) || window_room(*l.peer) == 0)
        return Output::held;
    return Output::ready;
}

bool Net::push_secure(PeerLink& l, bool force) {
    const Output state = output_state(l, force);
    if (state == Output::none) return true;
    if (state != Output::ready) return false;
    if (!l.out_plain.empty()) seal_waiting(l);
    l.out_listed = false;
    flush_tls(l, force);
    // Paced, what the window did not take waits in the line.
    if (l.tls->outgoing_size() > 0) {
        l.out_listed = true;
        impl_->out_line.push_back(l.id);
    }
    return true;
}

void Net::flush_output() {
    Impl& m = *impl_;
    std::vector<int>& line = m.out_line;
    std::vector<PeerLink*>& ready = m.out_ready;
    ready.clear();
    m.handover_owed = false;
    // What the transport was given since its last send to the system; past the share, the
    // links left wait in the line as they are, in their order.
    const auto spend = [&m](size_t bytes) { m.handover_left -= std::min(m.handover_left, bytes); };
    size_t kept = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        PeerLink* l = link(line[i]);
        if (!l || !l->out_listed || drop_if_behind(*l)) continue;
        Output state = output_state(*l, false);
        if (state == Output::draining && m.handover_left > 0) {
            const size_t before = l->tls->outgoing_size();
            flush_tls(*l);
            spend(before - l->tls->outgoing_size());
            // Drained, what waited behind may follow at once.
            state = output_state(*l, false);
        }
        if (state == Output::ready && m.handover_left == 0) {
            m.handover_owed = true;
            line[kept++] = line[i];
        } else if (state == Output::draining || state == Output::held) {
            m.handover_owed |= state == Output::draining && m.handover_left == 0;
            line[kept++] = line[i];
        } else if (state == Output::ready) {
            // Off the line until sealed: a link listed twice is still sealed on one thread.
            l->out_listed = false;
            ready.push_back(l);
            spend(l->out_plain.size());
        }
    }
    line.resize(kept);
    if (m.out_cut.size() < ready.size()) m.out_cut.resize(ready.size());
    std::vector<std::vector<ENetPacket*>>& cut = m.out_cut;
    const auto seal = [&ready, &cut](size_t i) {
        seal_waiting(*ready[i]);
        cut_packets(*ready[i], false, cut[i]);
    };
    const auto send = [this, &ready, &cut](size_t i) { hand_over(*ready[i], cut[i]); };
    // Each link's session is its own, so they are encrypted and cut into packets side by
    // side; the transport gets them from here alone, link by link in the line's order,
    // while the later ones are done.
    if (m.sealers) {
        m.sealers->run_in_order(ready.size(), seal, send, SEAL_GRAIN);
    } else {
        for (size_t i = 0; i < ready.size(); ++i) {
            seal(i);
            send(i);
        }
    }
    // What a window did not take stays in the line.
    for (PeerLink* l : ready) {
        l->out_listed = l->tls->outgoing_size() > 0;
        if (l->out_listed) line.push_back(l->id);
    }
    ready.clear();
}

bool Net::drop_if_behind(PeerLink& l) {
    if (impl_->mode != Impl::Mode::server || !l.tls || !l.peer) return false;
    const size_t waiting = l.out_plain.size() + l.tls->outgoing_size();
    if (waiting <= SERVER_MAX_BEHIND) return false;
    engine::log_warning("[server] Pemain #" + std::to_string(l.id) + " diputus: " + std::to_string(waiting / 1024) +
                     " KB keluaran menumpuk, koneksinya tidak menerima secepat itu.");
    OPENSSL_cleanse(l.out_plain.data(), l.out_plain.size());
    std::string().swap(l.out_plain);
    l.tls->discard_outgoing();
    l.out_listed = false;
    l.behind = true;
    ++traffic_.dropped_behind;
    // What the transport still holds for it goes too; the disconnect's end (or its time
    // running out) reports the player gone, and their leaving steps and final save run then.
    enet_peer_disconnect(l.peer, 0);
    return true;
}

bool Net::send_message(PeerLink& l, std::string_view msg, bool reliable) {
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
