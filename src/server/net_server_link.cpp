/*
 * Connects the server rules to Net. `install` gives Net a factory that builds a ServerCore over a
 * link to that same Net, and from then on the core's outgoing calls pass through the forwarding
 * methods below. The core also gets a callback for its load figures, which turns Net's running
 * totals into the amounts added since the previous reading. Net is held by reference throughout,
 * so it must outlive both the core and the link.
 */
#include "server/net_server_link.hpp"

#include <memory>

#include "net/net.hpp"
#include "server/server_core.hpp"

namespace tavri {

namespace {

// The transport's counters are kept from the start; the load line wants each period's share.
struct TrafficSince {
    Net::Traffic traffic;
    uint64_t refused_messages = 0;
};

// Every call closes one period and opens the next, so an extra call in between shortens the share
// the following one reports.
ServerCore::LoadCounters take_counters(Net& net, TrafficSince& last) {
    const Net::Traffic& t = net.traffic();
    const uint64_t refused_messages = net.stats().total();
    ServerCore::LoadCounters c;
    // The tick's own figures: Net resets them as they are read.
    const Net::Perf perf = net.take_perf();
    c.ticks = perf.ticks;
    c.batches = perf.rpcs;
    c.sum_ms = perf.tick_ms_sum;
    c.max_ms = perf.tick_ms_max;
    // Microseconds become milliseconds: 2500 gives 2.5.
    c.move_check_ms = perf.pos_us / 1000.0;
    c.packets_in = static_cast<int64_t>(t.packets_in - last.traffic.packets_in);
    // Refused connections and dropped pending ones go into one figure: totals that rise from 10 to
    // 12 and from 4 to 5 give 3.
    c.refused = static_cast<int64_t>(t.refused_connects - last.traffic.refused_connects + t.dropped_pending -
                                     last.traffic.dropped_pending);
    c.attacks = static_cast<int64_t>(refused_messages - last.refused_messages);
    // Moves the baseline on; without this the next call would count this period's traffic again.
    last = {t, refused_messages};
    return c;
}

}  // namespace

void NetServerLink::install(Net& n) {
    n.set_server_factory([](Net& net, const engine::Json& cfg) -> std::unique_ptr<ServerHandler> {
        auto core = std::make_unique<ServerCore>(std::make_unique<NetServerLink>(net), cfg);
        // Starting from the present totals keeps traffic from before this core was built out of
        // its first period. The closure below owns the baseline, so it lasts from one reading to
        // the next.
        auto since = std::make_shared<TrafficSince>(TrafficSince{net.traffic(), net.stats().total()});
        core->load_sources.take_net = [&net, last = std::move(since)] {
            return take_counters(net, *last);
        };
        return core;
    });
}

bool NetServerLink::send(int peer, std::string_view proc, const engine::Json& args) {
    return net_.send_rpc(peer, proc, args);
}

void NetServerLink::kick(int peer, std::string_view msg) { net_.kick(peer, msg); }

void NetServerLink::replace_session(int old_peer, std::string_view msg) { net_.replace_session(old_peer, msg); }

std::string NetServerLink::peer_ip(int peer) const { return net_.peer_ip(peer); }

void NetServerLink::republish(int peer, const engine::Json& info) { net_.republish(peer, info); }

void NetServerLink::run_job(Work work) { net_.run_job(std::move(work)); }

void NetServerLink::send_ch(int to, std::string_view ch, std::string_view from_name, std::string_view text,
                            std::string_view to_name) {
    net_.send_ch(to, ch, from_name, text, to_name);
}

void NetServerLink::notice(int peer, std::string_view msg) { net_.notice(peer, msg); }

void NetServerLink::send_pvp_state(int peer, bool on, int64_t since) { net_.send_pvp_state(peer, on, since); }

void NetServerLink::guild_invite(int peer, std::string_view guild_name, std::string_view from_name) {
    net_.guild_invite(peer, guild_name, from_name);
}

void NetServerLink::pvp_from(int to, int from, std::string_view kind, const engine::Json& data) {
    net_.cl_pvp_from(to, from, kind, data);
}

void NetServerLink::trade_push(int peer, const engine::Json& d) { net_.trade_push(peer, d); }

void NetServerLink::mon_attack_news(const NetMonster& m, Tile face) { net_.mon_attack_bcast(m, face); }

void NetServerLink::mon_hp_news(const NetMonster& m, int by, double dmg) { net_.mon_hp_bcast(m, by, dmg); }

void NetServerLink::vitals_news(int peer, double hp, double mp, double hp_max, double mp_max) {
    net_.bcast_pstat(peer, hp, mp, hp_max, mp_max);
}

}  // namespace tavri
