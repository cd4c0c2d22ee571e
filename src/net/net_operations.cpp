// Net: the sending operations whose effect depends on the mode.
#include "net/net.hpp"
#include "net/host_relays.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"

namespace tavri {

namespace {
using net_text::tile_json;
}

// Turns what the local player does, and what the game world does, into network messages according
// to the mode. A LAN host acts as player 1: it updates its own record in players and tells its
// peers or its relays directly. A client changes no record here and sends a "_srv_" procedure to
// the authority, once in_game() holds, which takes client mode plus either a welcome or an online
// link. The dedicated server's monster, node and loot news goes into the relays' batcher instead
// of leaving at once. A call that fits no branch for the current mode does nothing.
bool Net::in_game() const { return impl_->mode == Impl::Mode::client && (welcomed_ || impl_->online); }

void Net::enter_world() {
    if (impl_->mode == Impl::Mode::host) {
        // Started as an object so that a host with no peers emits an empty roster, not null. JSON
        // keys are strings, hence the converted ids, and the host's own entry is left out.
        Json others = Json::object();
        for (const auto& [id, p] : players)
            if (id != 1) others[std::to_string(id)] = p;
        roster.emit(others);
        relays_->broadcast_upsert(1);
    } else if (in_game()) {
        send_to_authority("_srv_enter", Json::array());
    }
}

void Net::set_info(const Json& info) {
    // The server has no player of its own to describe. In the other modes local_info is kept even
    // when nothing can be sent yet.
    if (impl_->mode == Impl::Mode::server || !info.is_object()) return;
    local_info = info;
    if (impl_->mode == Impl::Mode::host) {
        // Creates the entry on first use. It is then null, contains() is false, and the record
        // starts at NO_TILE facing "down".
        const Json& old = players[1];
        // Built aside because old still refers to the entry being replaced. Tile and direction
        // come from the old record, so an info that carries its own cannot move the player.
        Json rec = info;
        rec["tile"] = old.contains("tile") ? old["tile"] : tile_json(NO_TILE);
        rec["dir"] = old.contains("dir") ? old["dir"] : Json("down");
        players[1] = std::move(rec);
        relays_->broadcast_upsert(1);
    } else if (in_game()) {
        send_to_authority("_srv_info", Json::array({info}));
    }
}

// The server's counterpart of set_info for any player: position and facing survive the new info.
// It does not create records, so an id that is not in players is ignored.
void Net::republish(int id, const Json& info) {
    auto it = players.find(id);
    if (!is_server() || it == players.end() || !info.is_object()) return;
    Json rec = info;
    rec["tile"] = it->second.contains("tile") ? it->second["tile"] : tile_json(NO_TILE);
    rec["dir"] = it->second.contains("dir") ? it->second["dir"] : Json("down");
    it->second = std::move(rec);
    relays_->broadcast_upsert(id);
}

void Net::send_chat(std::string_view text) {
    // The host cleans its own line here, since it has no authority to send it to; a client sends
    // its text as typed.
    if (impl_->mode == Impl::Mode::host) relays_->deliver_chat(1, net_text::lan_clean(text));
    else if (in_game()) send_to_authority("_srv_chat", Json::array({std::string(text)}));
}

void Net::send_private(std::string_view to_name, std::string_view text) {
    if (impl_->mode == Impl::Mode::host) relays_->route_pm(1, std::string(to_name), std::string(text), false);
    else if (in_game()) send_to_authority("_srv_pm", Json::array({std::string(to_name), std::string(text)}));
}

void Net::send_loot(Tile tile, const Json& items) {
    if (!items.is_array()) return;
    const Json args = Json::array({tile_json(tile), items});
    // Asked before is_host(), so the server's loot waits for the batch and is not also sent as a
    // separate _cl_loot.
    if (is_server()) relays_->batcher().loot(tile, items);
    else if (is_host()) send_rpc_all("_cl_loot", args);
    else if (in_game()) send_to_authority("_srv_loot", args);
}

void Net::send_pos(Tile tile, std::string_view dir, bool moving) {
    if (impl_->mode == Impl::Mode::host) {
        // The record is updated before the send, so a roster or upsert built later from players
        // carries the current tile and facing.
        Json& me = players[1];
        me["tile"] = tile_json(tile);
        me["dir"] = std::string(dir);
        // The host puts its id 1 in front; a client's _srv_pos has only tile, direction and
        // moving.
        send_rpc_all("_cl_pos", Json::array({1, tile_json(tile), std::string(dir), moving}));
    } else if (in_game()) {
        send_to_authority("_srv_pos", Json::array({tile_json(tile), std::string(dir), moving}));
    }
}

void Net::send_attack() {
    if (impl_->mode == Impl::Mode::host) send_rpc_all("_cl_attack", Json::array({1}));
    else if (in_game()) send_to_authority("_srv_attack", Json::array());
}

// A LAN client reports its own numbers without an id, the host adds its id 1, and an online client
// sends nothing.
void Net::send_self_stat(double hp, double mp, double hp_max, double mp_max) {
    // The dedicated server owns the vitals of its players.
    if (impl_->mode == Impl::Mode::host) send_rpc_all("_cl_pstat", Json::array({1, hp, mp, hp_max, mp_max}));
    else if (in_game() && !impl_->online) send_to_authority("_srv_pstat", Json::array({hp, mp, hp_max, mp_max}));
}

void Net::send_node_hit(Tile cell) {
    if (in_game()) send_to_authority("_srv_node_hit", Json::array({tile_json(cell)}));
}

void Net::send_pvp(int to, std::string_view kind, const Json& data) {
    if (!data.is_object()) return;
    // The host routes its own action as coming from player 1. A client names only the target, not
    // itself.
    if (is_host()) return relays_->route_pvp(1, to, kind, data);
    if (in_game()) send_to_authority("_srv_pvp", Json::array({to, std::string(kind), data}));
}

// A LAN host tells every peer at once; the dedicated server puts it in the tick's news.
static void node_news(Net& n, EventBatcher& batcher, bool server, std::string_view op, const Net::Json& d) {
    if (server) batcher.node(op, d);
    else n.send_rpc_all("_cl_node", Net::Json::array({std::string(op), d}));
}

// The "c" field holds the cell and "n" the charges left on it; a removal carries "c" alone.
void Net::node_set(Tile cell, int64_t charges) {
    if (is_host()) node_news(*this, relays_->batcher(), is_server(), "set", Json{{"c", tile_json(cell)}, {"n", charges}});
}

void Net::node_remove(Tile cell) {
    if (is_host()) node_news(*this, relays_->batcher(), is_server(), "remove", Json{{"c", tile_json(cell)}});
}

void Net::node_spawn(const Json& d) {
    // Passed on as given, so it must already be an object: decode_op ignores a node entry whose
    // data is anything else.
    if (is_host() && d.is_object()) node_news(*this, relays_->batcher(), is_server(), "spawn", d);
}

// Like the other monster calls below, this does nothing on a LAN host: monster news travels only
// in the server's batch.
void Net::mon_spawned(const NetMonster& m) {
    if (is_server()) relays_->batcher().mon_spawned(m);
}

void Net::mon_moved(const NetMonster& m) {
    if (is_server()) relays_->batcher().mon_moved(m);
}

void Net::mon_attack_bcast(const NetMonster& m, Tile face) {
    if (is_server()) relays_->batcher().mon_attack(m, face);
}

void Net::mon_hp_bcast(const NetMonster& m, int by, double dmg) {
    if (is_server()) relays_->batcher().mon_hp(m, by, dmg);
}

void Net::mon_died(const NetMonster& m, int by) {
    if (is_server()) relays_->batcher().mon_died(m, by);
}

const EventBatcher& Net::batcher() const { return relays_->batcher(); }

void Net::send_guild_chat(std::string_view text) {
    if (is_client_online()) send_to_authority("_srv_gchat", Json::array({std::string(text)}));
}

void Net::mon_hit(int64_t mon_id, double dmg, const Json& splash) {
    // A splash that is not an array becomes an empty one, so the hit still goes out with its three
    // arguments instead of being dropped.
    if (is_client_online())
        send_to_authority("_srv_mon_hit", Json::array({mon_id, dmg, splash.is_array() ? splash : Json::array()}));
}

void Net::send_skill(std::string_view sid) {
    if (is_client_online()) send_to_authority("_srv_skill", Json::array({std::string(sid)}));
}

void Net::send_potion(int64_t item_id) {
    if (is_client_online()) send_to_authority("_srv_potion", Json::array({item_id}));
}

}  // namespace tavri
