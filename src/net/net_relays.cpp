// Net: what the authority does with its clients' news, and who else hears it.
// A LAN host trusts its clients and relays directly. The dedicated server first
// lets the server core check each action, then spreads the news through the
// tick's batches (EventBatcher), so nothing of it leaves inside a handler.
#include <algorithm>
#include <chrono>

#include "core/player_text.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "engine/core/utf8_text.hpp"
#include "engine/ui/rich_text.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"

namespace tavri {

namespace {

using Json = Net::Json;
using net_text::tile_json;

constexpr size_t LAN_TEXT_MAX = 160;
constexpr size_t CHAT_MAX = 200;
constexpr size_t PM_NAME_MAX = 24;
constexpr size_t SPLASH_MAX = 16;
constexpr size_t SKILL_ID_MAX = 40;
constexpr const char* NO_GUILD = "Kamu belum bergabung dengan guild.";

std::string roster_name(const std::map<int, Json>& players, int id) {
    auto it = players.find(id);
    const std::string name = it == players.end() ? "" : engine::json_str(it->second, "name", "");
    return name.empty() ? "?" : name;
}

std::string facing(std::string dir) {
    return dir == "up" || dir == "down" || dir == "left" || dir == "right" ? dir : "down";
}

Tile roster_tile(const std::map<int, Json>& players, int id) {
    auto it = players.find(id);
    if (it == players.end() || !it->second.contains("tile")) return NO_TILE;
    return net_text::tile_from(it->second["tile"]);
}

}  // namespace

namespace net_text {

// A LAN host's cleaning of chat and private texts: one line, trimmed, at most
// 160 characters, and no markup of the sender's.
std::string lan_clean(std::string_view text) { return PlayerText::chat(text, LAN_TEXT_MAX); }

}  // namespace net_text

void Net::add_relays() {
    Impl& m = *impl_;
    auto add = [&m](std::string_view name, RpcRouter::Handler fn) { m.own_routes.push_back(m.router.add(name, std::move(fn))); };
    add("_srv_hello", [this](const RpcCall& c) { lan_on_hello(c.caller, c.at("info")); });
    add("_srv_enter", [this](const RpcCall& c) { relay_enter(c.caller); });
    add("_srv_info", [this](const RpcCall& c) { relay_info(c.caller, c.at("info")); });
    add("_srv_pos", [this](const RpcCall& c) { relay_pos(c.caller, c.tile("tile"), c.text("dir"), c.flag("moving")); });
    add("_srv_attack", [this](const RpcCall& c) { relay_attack(c.caller); });
    add("_srv_chat", [this](const RpcCall& c) { relay_chat(c.caller, c.text("text")); });
    add("_srv_pm", [this](const RpcCall& c) { route_pm(c.caller, c.text("to_name"), c.text("text"), true); });
    add("_srv_gchat", [this](const RpcCall& c) { relay_gchat(c.caller, c.text("text")); });
    add("_srv_pstat", [this](const RpcCall& c) {
        const double hp = c.real("hp"), mp = c.real("mp"), hp_max = c.real("hp_max"), mp_max = c.real("mp_max");
        peer_stat.emit(c.caller, hp, mp, hp_max, mp_max);
        bcast_pstat(c.caller, hp, mp, hp_max, mp_max);
    });
    add("_srv_node_hit", [this](const RpcCall& c) { relay_node_hit(c.caller, c.tile("cell")); });
    add("_srv_loot", [this](const RpcCall& c) { relay_loot(c.caller, c.tile("tile"), c.at("items")); });
    add("_srv_pvp", [this](const RpcCall& c) { relay_pvp(c.caller, c.peer("to_id"), c.text("kind"), c.at("data")); });
    // Server combat's requests; the rows run on the dedicated server only.
    add("_srv_mon_hit", [this](const RpcCall& c) {
        const Json& splash = c.at("splash");
        if (splash.size() > SPLASH_MAX || !srv_) return;
        srv_->player_hit(c.caller, c.whole("mon_id"), c.real("dmg"), splash);
    });
    add("_srv_skill", [this](const RpcCall& c) {
        if (srv_) srv_->use_skill(c.caller, engine::utf8_prefix(c.text("sid"), SKILL_ID_MAX));
    });
    add("_srv_potion", [this](const RpcCall& c) {
        if (srv_) srv_->use_potion(c.caller, c.whole("item_id"));
    });
}

void Net::broadcast_upsert(int id) {
    auto it = players.find(id);
    if (it == players.end()) return;
    const Json args = Json::array({id, it->second});
    if (id != my_id()) peer_upsert.emit(id, args[1]);
    if (!is_server()) return send_rpc_all("_cl_upsert", args, id);
    // On the server a record's change reaches those who hold the record.
    std::vector<int> to;
    impl_->audience.each_viewer(id, [&to](int viewer) { to.push_back(viewer); });
    send_rpc_to("_cl_upsert", args, to);
}

void Net::tell_sighted(const std::vector<std::pair<int, int>>& sighted) {
    // (subject, viewer) for each record someone sees for the first time, so that each
    // record is packed once for all who get it.
    std::vector<std::pair<int, int>> told;
    for (const auto& [viewer, subject] : sighted)
        // A look changed while out of sight is told again.
        if (players.contains(subject) && (impl_->audience.tell(viewer, subject) | impl_->looks.stale(viewer, subject)))
            told.emplace_back(subject, viewer);
    std::sort(told.begin(), told.end());
    std::vector<int> to;
    for (size_t i = 0; i < told.size();) {
        const int subject = told[i].first;
        to.clear();
        for (; i < told.size() && told[i].first == subject; ++i) to.push_back(told[i].second);
        send_rpc_to("_cl_upsert", Json::array({subject, players.at(subject)}), to);
        for (int viewer : to) impl_->looks.told(viewer, subject);
    }
}

void Net::relay_enter(int caller) {
    const bool server = is_server();
    Json others = Json::object();
    // The roster's ids are unique: appended without the object's key search, which made a
    // whole roster cost the square of its size.
    auto& entries = others.get_ref<Json::object_t&>();
    if (server) {
        Json info = srv_ ? srv_->enter_world(caller) : Json();
        if (!info.is_object()) return;
        info["tile"] = tile_json(NO_TILE);
        info["dir"] = "down";
        players[caller] = std::move(info);
        impl_->spots[caller] = {};
        // The client builds its roster afresh: what it was told before, and who it saw, no
        // longer count. Its roster holds those in sight of where it will stand and its
        // friends and guild; the others learn of it as it comes into their sight.
        impl_->batcher.forget(caller);
        impl_->audience.forget_told(caller);
        std::vector<int> named = srv_->companions(caller);
        const std::vector<int> near = impl_->batcher.players_near(srv_->arrival(caller), EventBatcher::AOI);
        named.insert(named.end(), near.begin(), near.end());
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        for (int id : named) {
            const auto p = players.find(id);
            if (id == caller || p == players.end()) continue;
            entries.emplace_back(std::to_string(id), p->second);
            impl_->audience.tell(caller, id);
        }
    } else {
        entries.reserve(players.size());
        for (const auto& [id, p] : players)
            if (id != caller) entries.emplace_back(std::to_string(id), p);
    }
    send_rpc(caller, "_cl_roster", Json::array({std::move(others)}));
    if (server) impl_->looks.entered(caller);
    if (world) {
        send_rpc(caller, "_cl_snapshot", Json::array({world->snapshot_nodes(), world->snapshot_loot()}));
        if (server) {
            const Json owners = world->land_owners();
            if (owners.is_object()) send_rpc(caller, "_cl_pvp", Json::array({1, "lands", Json{{"owners", owners}}}));
        }
    }
    if (server) {
        send_rpc(caller, "_cl_mons", Json::array({Json::array()}));
        impl_->batcher.forget_chunk(caller);
    }
    broadcast_upsert(caller);
    if (server && srv_) srv_->entered(caller);
}

void Net::relay_info(int caller, const Json& info) {
    Json rec = info;
    if (is_server()) {
        rec = srv_ ? srv_->apply_info(caller, info) : Json();
        if (!rec.is_object()) return;
    }
    Json& entry = players[caller];
    rec["tile"] = entry.contains("tile") ? entry["tile"] : tile_json(NO_TILE);
    rec["dir"] = entry.contains("dir") ? entry["dir"] : Json("down");
    entry = std::move(rec);
    if (!is_server()) return broadcast_upsert(caller);
    peer_upsert.emit(caller, entry);
    // A look is news only to those who see the player; the others hear of it when it
    // comes into their sight.
    impl_->looks.changed(caller);
    std::vector<int> to = impl_->batcher.seen_by(caller);
    std::erase(to, caller);
    send_rpc_to("_cl_upsert", Json::array({caller, entry}), to);
    for (int viewer : to) impl_->looks.told(viewer, caller);
}

void Net::relay_pos(int caller, Tile tile, std::string dir, bool moving) {
    const bool server = is_server();
    const auto from = std::chrono::steady_clock::now();
    // Every return of a server position counts its time.
    struct Timed {
        bool on;
        std::chrono::steady_clock::time_point from;
        double& sum;
        ~Timed() {
            if (on) sum += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count();
        }
    } timed{server, from, perf_.pos_us};
    if (server) {
        if (!srv_) return;
        const std::string verdict = srv_->check_move(caller, tile);
        if (verdict == "skip") return;
        if (!verdict.empty()) {
            if (!verdict.starts_with("lag:")) srv_->log_cheat(caller, "GERAK DITOLAK: " + verdict);
            if (const auto back = srv_->correction(caller)) send_rpc(caller, "_cl_correct", Json::array({tile_json(*back)}));
            return;
        }
        srv_->moved(caller, tile);
    }
    dir = facing(std::move(dir));
    Json& entry = players[caller];
    entry["tile"] = tile_json(tile);
    entry["dir"] = dir;
    peer_pos.emit(caller, tile, dir, moving);
    if (server) {
        impl_->batcher.pos(caller, tile, dir, moving);
        EventBatcher::Spot& spot = impl_->spots[caller];
        spot.tile = tile;
        spot.dir = dir;
    } else {
        send_rpc_all("_cl_pos", Json::array({caller, tile_json(tile), dir, moving}), caller);
    }
}

void Net::relay_attack(int caller) {
    peer_attack.emit(caller);
    if (is_server()) impl_->batcher.attack(caller, roster_tile(players, caller));
    else send_rpc_all("_cl_attack", Json::array({caller}), caller);
}

std::string Net::clean_chat(int from, std::string_view text, bool from_client) {
    if (!is_server()) return net_text::lan_clean(text);
    // The server's own lines are its own; a client's pass the core's rate and cleaning.
    if (!from_client) return net_text::lan_clean(text);
    return srv_ ? srv_->check_chat(from, text) : std::string();
}

void Net::relay_chat(int caller, const std::string& text) { deliver_chat(caller, clean_chat(caller, text, true)); }

void Net::deliver_chat(int from, const std::string& text) {
    const std::string line = engine::utf8_prefix(engine::trim_blanks(text), CHAT_MAX);
    if (line.empty()) return;
    const std::string name = roster_name(players, from);
    if (from != my_id()) chat_received.emit(from, name, line);
    if (is_server()) impl_->batcher.chat(from, name, line);
    else send_rpc_all("_cl_chat", Json::array({from, name, line}), from);
}

void Net::route_pm(int from, const std::string& to_name, const std::string& text, bool from_client) {
    const std::string wanted = from_client ? engine::utf8_prefix(to_name, PM_NAME_MAX) : to_name;
    const std::string clean = clean_chat(from, text, from_client);
    if (clean.empty() || !players.contains(from)) return;
    const std::string sender = roster_name(players, from);
    const std::string key = engine::ascii_lower(engine::trim_blanks(wanted));
    int to = 0;
    if (is_server()) {
        to = srv_ ? srv_->online_char(key) : 0;
    } else {
        for (const auto& [id, p] : players) {
            if (engine::ascii_lower(engine::trim_blanks(engine::json_str(p, "name", ""))) == key) {
                to = id;
                break;
            }
        }
    }
    if (to == 0 || !players.contains(to)) {
        send_ch(from, "sys", "", engine::format("Pemain \"%s\" tidak sedang online.", {engine::RichText::escape(wanted)}), "");
        return;
    }
    if (to == from) {
        send_ch(from, "sys", "", "Tidak bisa mengirim pesan ke diri sendiri.", "");
        return;
    }
    const std::string to_roster = roster_name(players, to);
    send_ch(to, "pm", sender, clean, to_roster);
    send_ch(from, "pm_out", sender, clean, to_roster);
}

void Net::relay_gchat(int caller, const std::string& text) {
    if (!srv_) return;
    const auto audience = srv_->guild_audience(caller);
    if (!audience) {
        send_ch(caller, "sys", "", NO_GUILD, "");
        return;
    }
    const std::string clean = srv_->check_chat(caller, text);
    if (clean.empty()) return;
    // The sender is a member too: its own line comes back to it this way.
    for (int peer : audience->peers) send_ch(peer, "guild", audience->from_name, clean, "");
}

void Net::relay_loot(int caller, Tile tile, const Json& items) {
    if (is_server()) {
        const Json current = world ? world->loot_items_at(tile) : Json::array();
        if (!srv_ || !srv_->check_loot(caller, tile, items, current)) {
            send_rpc(caller, "_cl_loot", Json::array({tile_json(tile), current}));
            return;
        }
    }
    loot_changed.emit(tile, items);
    if (is_server()) return impl_->batcher.loot(tile, items);
    // The host's world keeps only what it could read of the list; the others get that.
    send_rpc_all("_cl_loot", Json::array({tile_json(tile), world ? world->loot_items_at(tile) : items}), caller);
}

void Net::relay_node_hit(int caller, Tile cell) {
    if (is_server() && (!srv_ || !srv_->check_node_hit(caller, cell))) return;
    if (world) world->node_hit(cell);
}

void Net::relay_pvp(int caller, int to, const std::string& kind, const Json& data) {
    if (!is_server()) return route_pvp(caller, to, kind, data);
    // The server's rules answer the attacker and tell everyone a kill; what they hand back
    // goes to the victim alone, as a hit. Every other kind from a client is dropped there.
    const Json checked = srv_ ? srv_->check_pvp(caller, to, kind, data) : Json::object();
    if (!checked.is_object() || checked.empty() || to <= 0 || to == caller || to == my_id()) return;
    route_pvp(caller, to, "hit", checked);
}

void Net::send_ch(int to_id, std::string_view ch, std::string_view from_name, std::string_view text,
                  std::string_view to_name) {
    if (!is_host()) return;
    if (to_id == my_id()) {
        chat_channel.emit(std::string(ch), std::string(from_name), std::string(text), std::string(to_name));
        return;
    }
    if (is_connected(to_id))
        send_rpc(to_id, "_cl_chat_ch",
                 Json::array({std::string(ch), std::string(from_name), std::string(text), std::string(to_name)}));
}

void Net::bcast_pstat(int id, double hp, double mp, double hp_max, double mp_max) {
    if (impl_->mode == Impl::Mode::host) send_rpc_all("_cl_pstat", Json::array({id, hp, mp, hp_max, mp_max}), id);
    else if (is_server()) impl_->batcher.vitals(id, hp, mp, hp_max, mp_max);
}

// --- pushes to single players -----------------------------------------------------------

void Net::trade_push(int pid, const Json& d) {
    if (is_connected(pid) && d.is_object()) send_rpc(pid, "_cl_trade", Json::array({d}));
}

void Net::notice(int id, std::string_view msg) {
    if (is_connected(id)) send_rpc(id, "_cl_notice", Json::array({std::string(msg)}));
}

void Net::send_pvp_state(int id, bool on, int64_t since) {
    if (is_connected(id)) send_rpc(id, "_cl_pvp_state", Json::array({on, since}));
}

void Net::guild_invite(int pid, std::string_view guild_name, std::string_view from_name) {
    if (is_connected(pid))
        send_rpc(pid, "_cl_guild_invite", Json::array({std::string(guild_name), std::string(from_name)}));
}

void Net::cl_stat(int id, double hp, double mp, double hp_max, double mp_max) {
    if (players.contains(id)) send_rpc(id, "_cl_stat", Json::array({hp, mp, hp_max, mp_max}));
}

void Net::cl_hurt(int id, double dmg, std::string_view kind, int64_t from_id, std::string_view elem, double hp,
                  double mp, bool died, std::string_view killer) {
    if (players.contains(id))
        send_rpc(id, "_cl_hurt",
                 Json::array({dmg, std::string(kind), from_id, std::string(elem), hp, mp, died, std::string(killer)}));
}

void Net::cl_reward(int id, std::string_view mid, int64_t xp, int64_t gold, const Json& got, Tile tile, bool animal) {
    if (players.contains(id))
        send_rpc(id, "_cl_reward",
                 Json::array({std::string(mid), xp, gold, got.is_array() ? got : Json::array(), tile_json(tile), animal}));
}

void Net::cl_pvp_from(int to_id, int from_id, std::string_view kind, const Json& data) {
    if (!is_host() || !data.is_object()) return;
    const Json args = Json::array({from_id, std::string(kind), data});
    if (to_id == 0) send_rpc_roster("_cl_pvp", args, 0);
    else if (players.contains(to_id)) send_rpc(to_id, "_cl_pvp", args);
}

}  // namespace tavri
