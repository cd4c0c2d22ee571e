#pragma once
// The authority's receivers of its clients' news, and who else hears it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "net/event_batcher.hpp"
#include "net/look_sync.hpp"
#include "net/message_list.hpp"
#include "net/packed_records.hpp"
#include "net/roster_audience.hpp"
#include "net/rpc_router.hpp"
#include "net/tile.hpp"

namespace tavri {

class Net;

// What a LAN host or the dedicated server does with what its clients tell it: the
// greeting, entering the world, records, steps, attacks, chat, floor loot, harvest hits
// and PvP events. A LAN host trusts its clients and relays directly. The dedicated server
// first lets the server core check each action, then spreads the news through the tick's
// batches, so nothing of it leaves inside a handler. It owns the server's area of interest:
// the batcher, where each player stands and who holds whose record.
class HostRelays {
public:
    using Json = engine::Json;

    // `pos_us` adds up the time the server spends on steps, for the load line.
    HostRelays(Net& line, RpcRouter& router, double& pos_us);
    HostRelays(const HostRelays&) = delete;
    HostRelays& operator=(const HostRelays&) = delete;

    EventBatcher& batcher() { return batcher_; }
    const EventBatcher& batcher() const { return batcher_; }
    // A new roster: nobody stands anywhere or holds anyone's record.
    void clear_roster();
    // A player left: nothing of it is kept. Returns those who held its record.
    std::vector<int> forget(int id);
    // The tick's batches. Each player the tick brought into another's sight is made known
    // to it first: its record goes in sighted_records(), to be sent ahead of the batches.
    const EventBatcher::Tick& flush_tick(const EventBatcher::Sources& src);
    // The records of the last flush_tick(), each message once with those it goes to.
    const MessageList& sighted_records() const { return sighted_records_; }

    // A player's record spread to those who should hold it.
    void broadcast_upsert(int id);
    // A chat line as cleaned, from `from` to everyone.
    void deliver_chat(int from, const std::string& text);
    void route_pm(int from, const std::string& to_name, const std::string& text, bool from_client);
    // A PvP or land event to player `to` (0: everyone but the sender).
    void route_pvp(int from, int to, std::string_view kind, const Json& data);

private:
    void add_routes(RpcRouter& router);
    void on_hello(int caller, const Json& info);
    void relay_enter(int caller);
    void relay_info(int caller, const Json& info);
    void relay_pos(int caller, Tile tile, std::string dir, bool moving);
    void relay_attack(int caller);
    void relay_chat(int caller, const std::string& text);
    void relay_gchat(int caller, const std::string& text);
    void relay_loot(int caller, Tile tile, const Json& items);
    void relay_node_hit(int caller, Tile cell);
    void relay_pvp(int caller, int to, const std::string& kind, const Json& data);
    // The text of a chat or private line as this authority cleans it; "" drops it.
    std::string clean_chat(int from, std::string_view text, bool from_client);
    void tell_sighted(const std::vector<std::pair<int, int>>& sighted);

    Net& line_;
    double& pos_us_;
    std::vector<RpcRoute> routes_;
    EventBatcher batcher_;  // server: the tick's news
    LookSync looks_;        // server: who was told whose changed record
    // Server: where each roster player stands, kept as it moves rather than read out of
    // every player's record on every tick.
    std::map<int, EventBatcher::Spot> spots_;
    // Server: who holds whose record, so that a record's changes and its leaving reach
    // only them.
    RosterAudience audience_;
    // Server: each record packed once a change, for all it goes to. Every change to a
    // record in the roster passes through here and says so.
    PackedRecords packed_;
    std::vector<uint64_t> sighted_scratch_;  // a tick's (subject, viewer), kept between ticks
    std::vector<int> sighted_viewers_;       // one subject's viewers among them
    std::vector<uint8_t> sighted_send_;      // whether each is sent the record
    MessageList sighted_records_;
};

}  // namespace tavri
