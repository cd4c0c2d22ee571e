// Net: the main loop's side: servicing the transport, the timers and the server's tick.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include <malloc.h>

#include <enet/time.h>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "net/host_relays.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/rpc_codec.hpp"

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

// An acknowledgement from the peer this recently.
bool acknowledged_within(const ENetPeer* p, double seconds) {
    return p->lastReceiveTime != 0 && p->host &&
           ENET_TIME_DIFFERENCE(p->host->serviceTime, p->lastReceiveTime) < static_cast<enet_uint32>(seconds * 1000);
}

// The host's socket holds a datagram not read yet.
bool socket_readable(ENetHost* h) {
    enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(h->socket, &cond, 0) == 0 && (cond & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

}  // namespace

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

void Net::Impl::bound_live_resends() {
    if (!host) return;
    const double now = timers.now();
    // The host's peers lie in one array, so the walk of every line is a read straight
    // through it; a slot holds a line of ours while its peer carries the link's id.
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* p = &host->peers[i];
        if (!p->data) continue;
        LineWatch& w = watch_of(p);
        const bool live = now - w.heard_at < LIVE_SECONDS || acknowledged_within(p, LIVE_SECONDS);
        const bool lost = p->packetsLost != w.seen_lost || p->packetLossEpoch != w.seen_loss_epoch;
        // A line heard again after a silence has the long waits of the silence to shorten.
        if (live && (lost || !w.seen_live)) shorten_resend_waits(p);
        w.seen_lost = p->packetsLost;
        w.seen_loss_epoch = p->packetLossEpoch;
        w.seen_live = live;
    }
}

void Net::service_events(int& budget) {
    Impl& m = *impl_;
    if (!m.host) return;
    const ServingScope serving(this);
    const uint64_t gen = m.generation;
    const bool timed = m.mode == Impl::Mode::server;
    const auto from = std::chrono::steady_clock::now();
    const auto taken_ms = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    };
    // Events are taken off the socket only while the frame has time for them.
    const auto frame_full = [&] { return timed && m.frame_full(taken_ms()); };
    bool full = frame_full();
    for (int round = 0; round < SERVICE_ROUNDS && budget != 0 && !full; ++round) {
        ENetEvent ev;
        // The one walk of every peer, and the socket read: the datagrams waiting, up to the
        // transport's share of a call or to the first that completes a connection (which the
        // datagrams after it need done). What they bring waits in a queue, taken without
        // another walk.
        const enet_uint32 read_before = m.host->totalReceivedPackets;
        bool cut = false;  // the read may have stopped at a connection's event
        int got = enet_host_service(m.host, &ev, 0);
        while (got > 0) {
            m.event_weight = 0;
            const bool leaving = ev.type == ENET_EVENT_TYPE_DISCONNECT;
            cut = cut || leaving || ev.type == ENET_EVENT_TYPE_CONNECT;
            service_event(&ev);
            if (!m.host || gen != m.generation) return;
            if (leaving) ++m.frame_leavers;
            if (budget > 0 && (budget = std::max(0, budget - 1 - m.event_weight)) == 0) break;
            // What the transport has queued already waits there for the next service.
            if ((full = frame_full())) break;
            got = enet_host_check_events(m.host, &ev);
        }
        // A read cut short leaves datagrams on the socket: another round takes them. One that
        // ran to the socket's end needs no look: thousands of load bots' clients each made a
        // system call a poll for nothing.
        if (got < 0 || budget == 0 || full) break;
        if (!cut && m.host->totalReceivedPackets - read_before < SERVICE_READ_DATAGRAMS) break;
        if (!socket_readable(m.host)) break;
    }
    // A frame out of time still reads what came, without handing out events: the
    // acknowledgements in it free the peers' windows and keep their round trips true. The
    // events wait in the transport's queue for the next frame.
    if (full || budget == 0) {
        read_without_events();
    } else {
        flush();
        free_retired();
    }
    if (timed) m.frame_work_ms += taken_ms();
}

void Net::read_without_events() {
    Impl& m = *impl_;
    if (!m.host) return;
    // Each call reads at most the transport's share of datagrams.
    for (int round = 0; round < SERVICE_ROUNDS && socket_readable(m.host); ++round) enet_host_service(m.host, nullptr, 0);
    flush();
    free_retired();
}

void Net::trim_heap_now_and_then() {
    Impl& m = *impl_;
    if (!m.jobs || m.timers.now() < m.next_trim) return;
    m.next_trim = m.timers.now() + SERVER_TRIM_SECONDS;
    // Off the main loop, right after the tick's output was sealed: the allocator takes each
    // heap's lock in turn, and the sealers' heaps are idle now.
    m.jobs->submit([]() -> std::function<void()> {
        malloc_trim(0);
        return {};
    });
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
    const auto poll_from = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> tick_from;
    // A frame that runs the tick keeps for it the time the last tick took.
    const bool tick_due = m.mode == Impl::Mode::server && srv_ && m.tick_acc + dt >= SERVER_TICK;
    m.frame_leavers = 0;
    m.frame_work_ms = tick_due ? m.last_tick_ms : 0;
    sweep_pending();
    // A flood must not hold the frame: on the server what is left waits for the next one.
    int budget = m.mode == Impl::Mode::server ? SERVER_EVENTS_PER_FRAME : -1;
    m.hurry_resends();
    m.bound_live_resends();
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
            // The frame's other messages go first, and are not the tick's; with them whatever
            // the last tick's shares left waiting, whole: output is spread over the frames
            // between two ticks, never carried past the next, so a server too busy for the
            // sends between frames falls no further behind than it did sending all at once.
            m.handover_left = SIZE_MAX;
            flush_output();
            m.handover_left = SERVER_HANDOVER_BYTES;
            const auto from = std::chrono::steady_clock::now();
            tick_from = from;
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
            // The socket is read on either side of the core's tick. Its buffer, which the
            // system caps (8 MB here, reached at about 2,000 players), fills within a long
            // frame at 4,000: each datagram lost there was a resend, from a player or to
            // them, and more of them filled it sooner.
            read_without_events();
            try {
                if (srv_) srv_->tick(SERVER_TICK);
            } catch (const std::exception& e) {
                engine::log_error(std::string("[server] tick: ") + e.what());
            }
            read_without_events();
            trim_heap_now_and_then();
        }
    }
    auto later = std::move(m.at_end_of_poll);
    m.at_end_of_poll.clear();
    for (auto& fn : later) fn();
    flush();
    const auto poll_end = std::chrono::steady_clock::now();
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // The tick's sending is its own cost too.
    if (tick_from) m.last_tick_ms = ms(poll_end - *tick_from);
    m.frame_work_ms = ms(poll_end - poll_from);
    m.poll_end = poll_end;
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
    // What the frame did after the poll (the world) is the frame's work too.
    if (m.poll_end != Clock::time_point{}) m.frame_work_ms += ms(served - m.poll_end);
    int budget = SERVER_EVENTS_PER_FRAME;
    // Past the frame's events the socket is still read, without them, until the frame's
    // time is up: a wait that ended there left the socket unread for the rest of the frame.
    while (m.host) {
        // Whole milliseconds are the socket wait's unit; what is left under one is slept.
        const double left = ms(until - Clock::now());
        if (left < 1.0) break;
        // Output left waiting for its share goes at the next gap, whatever arrives.
        const bool owed = m.handover_owed;
        const double gap_left = owed ? std::max(1.0, ms(served + gap - Clock::now())) : left;
        enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        if (enet_socket_wait(m.host->socket, &cond, static_cast<enet_uint32>(std::min(left, gap_left))) != 0) break;
        if (!(cond & ENET_SOCKET_WAIT_RECEIVE)) {
            if (cond & ENET_SOCKET_WAIT_INTERRUPT) continue;
            if (!owed) break;  // the time is up
        }
        std::this_thread::sleep_until(std::min(served + gap, until));
        if (budget > 0 && !m.frame_full()) service_events(budget);
        else read_without_events();
        served = Clock::now();
    }
    const auto rest = until - Clock::now();
    if (rest > Clock::duration::zero()) std::this_thread::sleep_for(rest);
}

uint64_t Net::bytes_received() const { return impl_->host ? impl_->host->totalReceivedData : 0; }

uint64_t Net::bytes_sent() const { return impl_->host ? impl_->host->totalSentData : 0; }

int Net::socket_fd() const { return impl_->host ? static_cast<int>(impl_->host->socket) : -1; }

void Net::flush() {
    Impl& m = *impl_;
    if (!m.host) return;
    flush_output();
    enet_host_flush(m.host);
    m.sent_to_system();
}

Net::Perf Net::take_perf() {
    Perf p = perf_;
    perf_ = {};
    return p;
}

void Net::flush_events() {
    if (relays_->batcher().idle()) return;
    Impl& m = *impl_;
    EventBatcher::Sources src;
    ServerHandler* core = srv_.get();
    src.vitals = [core](int id) { return core ? core->vitals(id) : std::nullopt; };
    if (core) src.all_vitals = [core](std::span<const int> ids, std::span<std::optional<std::array<double, 4>>> out) {
        core->vitals_of(ids, out);
    };
    if (world) src.pack_monsters_near = [w = world](Tile t, int radius, std::string& out) { w->pack_monsters_near(t, radius, out); };
    // Each batch is built as a whole message, once for every player it goes to.
    relays_->batcher().set_head(RpcCodec::head(*RpcCatalogue::find("_cl_batch")));
    const EventBatcher::Tick& tick = relays_->flush_tick(src);
    // The records of those who came into sight go ahead of the batches that show them.
    const std::array<const MessageList*, 2> lists = {&relays_->sighted_records(), &tick};
    // Each message to every connected link whose id falls to `part` of `parts`, and whether
    // the message is one of the tick's batches.
    const auto deliver = [&](unsigned part, unsigned parts, auto&& put) {
        for (const MessageList* list : lists)
            for (size_t i = 0; i < list->size(); ++i)
                for (int id : list->to(i)) {
                    if (static_cast<unsigned>(id) % parts != part) continue;
                    if (PeerLink* l = id != my_id() ? connected_link(id) : nullptr) put(*l, list->message(i), list == &tick);
                }
    };
    const unsigned parts = m.sealers && m.encrypted() ? m.sealers->threads() : 1;
    if (parts <= 1) {
        deliver(0, 1, [&](PeerLink& l, std::string_view msg, bool batch) {
            if (send_message(l, msg, true) && batch) ++perf_.rpcs;
        });
        return;
    }
    // Thousands of links each get their batches added to their waiting output on the
    // sealers, every link by one of them alone, in the batches' order: looking each link up
    // and writing to it is a cache miss a player, and the tick waits for them.
    m.batch_parts.resize(parts);
    m.sealers->run(parts, [&](size_t part) {
        Impl::BatchPart& mine = m.batch_parts[part];
        mine.listed.clear();
        mine.rpcs = 0;
        deliver(static_cast<unsigned>(part), parts, [&](PeerLink& l, std::string_view msg, bool batch) {
            const Appended a = append_secure(l, msg);
            if (a.to_list) mine.listed.push_back(l.id);
            if (a.sent && batch) ++mine.rpcs;
        });
    });
    for (const Impl::BatchPart& p : m.batch_parts) {
        m.out_line.insert(m.out_line.end(), p.listed.begin(), p.listed.end());
        perf_.rpcs += p.rpcs;
    }
}

}  // namespace tavri
