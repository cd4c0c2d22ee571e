#include "net/host_relays.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "engine/core/utf8_text.hpp"
#include "engine/ui/rich_text.hpp"
#include "net/net.hpp"
#include "net/msgpack_pack.hpp"
#include "net/net_text.hpp"
#include "net/rpc_codec.hpp"

namespace tavri {

namespace {

using Json = engine::Json;
using net_text::tile_json;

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

// Where a player's record says it stands.
EventBatcher::Spot spot_of(const Json& record) {
    EventBatcher::Spot s;
    if (const auto t = record.find("tile"); t != record.end()) s.tile = net_text::tile_from(*t);
    if (const auto d = record.find("dir"); d != record.end() && d->is_string()) s.dir = d->get_ref<const std::string&>();
    return s;
}

// The relays keep the spots as players enter, move and leave; a record put in the roster
// or taken out some other way is caught up here, in one walk of both sorted maps.
void match_spots(const std::map<int, Json>& players, std::map<int, EventBatcher::Spot>& spots) {
    auto s = spots.begin();
    for (const auto& [id, record] : players) {
        while (s != spots.end() && s->first < id) s = spots.erase(s);
        if (s != spots.end() && s->first == id) ++s;
        else spots.emplace_hint(s, id, spot_of(record));
    }
    spots.erase(s, spots.end());
}

}  // namespace

HostRelays::HostRelays(Net& line, RpcRouter& router, double& pos_us) : line_(line), pos_us_(pos_us) {
    add_routes(router);
}

void HostRelays::add_routes(RpcRouter& router) {
    auto add = [this, &router](std::string_view name, RpcRouter::Handler fn) {
        routes_.push_back(router.add(name, std::move(fn)));
    };
    add("_srv_hello", [this](const RpcCall& c) { on_hello(c.caller, c.at("info")); });
    add("_srv_enter", [this](const RpcCall& c) { relay_enter(c.caller); });
    add("_srv_info", [this](const RpcCall& c) { relay_info(c.caller, c.at("info")); });
    add("_srv_pos", [this](const RpcCall& c) { relay_pos(c.caller, c.tile("tile"), c.text("dir"), c.flag("moving")); });
    add("_srv_attack", [this](const RpcCall& c) { relay_attack(c.caller); });
    add("_srv_chat", [this](const RpcCall& c) { relay_chat(c.caller, c.text("text")); });
    add("_srv_pm", [this](const RpcCall& c) { route_pm(c.caller, c.text("to_name"), c.text("text"), true); });
    add("_srv_gchat", [this](const RpcCall& c) { relay_gchat(c.caller, c.text("text")); });
    add("_srv_pstat", [this](const RpcCall& c) {
        const double hp = c.real("hp"), mp = c.real("mp"), hp_max = c.real("hp_max"), mp_max = c.real("mp_max");
        line_.peer_stat.emit(c.caller, hp, mp, hp_max, mp_max);
        line_.bcast_pstat(c.caller, hp, mp, hp_max, mp_max);
    });
    add("_srv_node_hit", [this](const RpcCall& c) { relay_node_hit(c.caller, c.tile("cell")); });
    add("_srv_loot", [this](const RpcCall& c) { relay_loot(c.caller, c.tile("tile"), c.at("items")); });
    add("_srv_pvp", [this](const RpcCall& c) { relay_pvp(c.caller, c.peer("to_id"), c.text("kind"), c.at("data")); });
    // Server combat's requests; the rows run on the dedicated server only.
    add("_srv_mon_hit", [this](const RpcCall& c) {
        const Json& splash = c.at("splash");
        if (splash.size() > SPLASH_MAX || !line_.srv()) return;
        line_.srv()->player_hit(c.caller, c.whole("mon_id"), c.real("dmg"), splash);
    });
    add("_srv_skill", [this](const RpcCall& c) {
        if (line_.srv()) line_.srv()->use_skill(c.caller, engine::utf8_prefix(c.text("sid"), SKILL_ID_MAX));
    });
    add("_srv_potion", [this](const RpcCall& c) {
        if (line_.srv()) line_.srv()->use_potion(c.caller, c.whole("item_id"));
    });
}

void HostRelays::broadcast_upsert(int id) {
    // Called after a record changed (entering, the server's own republishing).
    packed_.changed(id);
    auto it = line_.players.find(id);
    if (it == line_.players.end()) return;
    const Json args = Json::array({id, it->second});
    if (id != line_.my_id()) line_.peer_upsert.emit(id, args[1]);
    if (!line_.is_server()) return line_.send_rpc_all("_cl_upsert", args, id);
    // On the server a record's change reaches those who hold the record.
    std::vector<int> to;
    audience_.each_viewer(id, [&to](int viewer) { to.push_back(viewer); });
    line_.send_rpc_to("_cl_upsert", args, to);
}

void HostRelays::tell_sighted(const std::vector<std::pair<int, int>>& sighted) {
    // By subject, so that each record is looked up and packed once for all who get it: a
    // crowd stepping together brings thousands of pairs into sight in one tick.
    // Each pair as one number, subject above viewer, sorts as the pairs would, twice as fast.
    std::vector<uint64_t>& pairs = sighted_scratch_;
    pairs.clear();
    sighted_records_.clear();
    const auto key = [](int id) { return static_cast<uint64_t>(static_cast<uint32_t>(id) ^ 0x80000000u); };
    const auto id_of = [](uint64_t k) { return static_cast<int>(static_cast<uint32_t>(k) ^ 0x80000000u); };
    for (const auto& [viewer, subject] : sighted) pairs.push_back(key(subject) << 32 | key(viewer));
    std::sort(pairs.begin(), pairs.end());
    std::vector<int>& viewers = sighted_viewers_;
    std::vector<uint8_t>& send = sighted_send_;
    std::vector<int> to;
    for (size_t i = 0; i < pairs.size();) {
        const int subject = id_of(pairs[i] >> 32);
        viewers.clear();
        for (; i < pairs.size() && id_of(pairs[i] >> 32) == subject; ++i) viewers.push_back(id_of(pairs[i]));
        const auto record = line_.players.find(subject);
        if (record == line_.players.end()) continue;
        // Told for the first time, or a look changed while out of sight is told again.
        audience_.tell(subject, viewers, send);
        looks_.or_stale(viewers, subject, send);
        to.clear();
        for (size_t v = 0; v < viewers.size(); ++v)
            if (send[v]) to.push_back(viewers[v]);
        if (to.empty()) continue;
        // Sent with the batches: appended to thousands of links, on the sealers.
        const size_t at = sighted_records_.bytes.size();
        if (line_.append_record_message(sighted_records_.bytes, "_cl_upsert", subject, packed_.of(subject, record->second)))
            sighted_records_.close(at, to);
        looks_.told(to, subject);
    }
}

void HostRelays::relay_enter(int caller) {
    const bool server = line_.is_server();
    if (server) {
        Json info = line_.srv() ? line_.srv()->enter_world(caller) : Json();
        if (!info.is_object()) return;
        info["tile"] = tile_json(NO_TILE);
        info["dir"] = "down";
        line_.players[caller] = std::move(info);
        packed_.changed(caller);
        spots_[caller] = {};
        // The client builds its roster afresh: what it was told before, and who it saw, no
        // longer count. Its roster holds those in sight of where it will stand and its
        // friends and guild; the others learn of it as it comes into their sight.
        batcher_.forget(caller);
        audience_.forget_told(caller);
        std::vector<int> named = line_.srv()->companions(caller);
        const std::vector<int> near = batcher_.players_near(line_.srv()->arrival(caller), EventBatcher::AOI);
        named.insert(named.end(), near.begin(), near.end());
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        // Each record packed once for every newcomer: hundreds may stand at the start tile.
        std::vector<std::pair<int, std::string_view>> roster;
        roster.reserve(named.size());
        for (int id : named) {
            const auto p = line_.players.find(id);
            if (id == caller || p == line_.players.end()) continue;
            roster.emplace_back(id, packed_.of(id, p->second));
            audience_.tell(caller, id);
        }
        line_.send_keyed_records(caller, "_cl_roster", roster);
        looks_.entered(caller);
    } else {
        Json others = Json::object();
        // The roster's ids are unique: appended without the object's key search, which made a
        // whole roster cost the square of its size.
        auto& entries = others.get_ref<Json::object_t&>();
        entries.reserve(line_.players.size());
        for (const auto& [id, p] : line_.players)
            if (id != caller) entries.emplace_back(std::to_string(id), p);
        line_.send_rpc(caller, "_cl_roster", Json::array({std::move(others)}));
    }
    if (line_.world) {
        // The nodes are packed straight from the world: every newcomer gets them all.
        std::string args;
        MsgpackPack::put_array_head(args, 2);
        line_.world->pack_snapshot_nodes(args);
        const Json loot = line_.world->snapshot_loot();
        if (RpcCodec::matches(RpcArg::list, loot)) {
            Json::to_msgpack(loot, args);
            line_.send_packed_rpc(caller, "_cl_snapshot", args);
        } else {
            line_.send_rpc(caller, "_cl_snapshot", Json::array({line_.world->snapshot_nodes(), loot}));  // refused, and said so
        }
        if (server) {
            const Json owners = line_.world->land_owners();
            if (owners.is_object()) line_.send_rpc(caller, "_cl_pvp", Json::array({1, "lands", Json{{"owners", owners}}}));
        }
    }
    if (server) {
        line_.send_rpc(caller, "_cl_mons", Json::array({Json::array()}));
        batcher_.forget_chunk(caller);
    }
    broadcast_upsert(caller);
    if (server && line_.srv()) line_.srv()->entered(caller);
}

void HostRelays::relay_info(int caller, const Json& info) {
    Json rec = info;
    if (line_.is_server()) {
        rec = line_.srv() ? line_.srv()->apply_info(caller, info) : Json();
        if (!rec.is_object()) return;
    }
    Json& entry = line_.players[caller];
    rec["tile"] = entry.contains("tile") ? entry["tile"] : tile_json(NO_TILE);
    rec["dir"] = entry.contains("dir") ? entry["dir"] : Json("down");
    entry = std::move(rec);
    packed_.changed(caller);
    if (!line_.is_server()) return broadcast_upsert(caller);
    line_.peer_upsert.emit(caller, entry);
    // A look is news only to those who see the player; the others hear of it when it
    // comes into their sight.
    looks_.changed(caller);
    std::vector<int> to = batcher_.seen_by(caller);
    std::erase(to, caller);
    line_.send_record_to("_cl_upsert", caller, packed_.of(caller, entry), to);
    looks_.told(to, caller);
}

void HostRelays::relay_pos(int caller, Tile tile, std::string dir, bool moving) {
    const bool server = line_.is_server();
    const auto from = std::chrono::steady_clock::now();
    // Every return of a server position counts its time.
    struct Timed {
        bool on;
        std::chrono::steady_clock::time_point from;
        double& sum;
        ~Timed() {
            if (on) sum += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count();
        }
    } timed{server, from, pos_us_};
    if (server) {
        if (!line_.srv()) return;
        const std::string verdict = line_.srv()->check_move(caller, tile);
        if (verdict == "skip") return;
        if (!verdict.empty()) {
            if (!verdict.starts_with("lag:")) line_.srv()->log_cheat(caller, "GERAK DITOLAK: " + verdict);
            if (const auto back = line_.srv()->correction(caller)) line_.send_rpc(caller, "_cl_correct", Json::array({tile_json(*back)}));
            return;
        }
        line_.srv()->moved(caller, tile);
    }
    dir = facing(std::move(dir));
    Json& entry = line_.players[caller];
    entry["tile"] = tile_json(tile);
    entry["dir"] = dir;
    packed_.moved(caller);
    line_.peer_pos.emit(caller, tile, dir, moving);
    if (server) {
        batcher_.pos(caller, tile, dir, moving);
        EventBatcher::Spot& spot = spots_[caller];
        spot.tile = tile;
        spot.dir = dir;
    } else {
        line_.send_rpc_all("_cl_pos", Json::array({caller, tile_json(tile), dir, moving}), caller);
    }
}

void HostRelays::relay_attack(int caller) {
    line_.peer_attack.emit(caller);
    if (line_.is_server()) batcher_.attack(caller, roster_tile(line_.players, caller));
    else line_.send_rpc_all("_cl_attack", Json::array({caller}), caller);
}

std::string HostRelays::clean_chat(int from, std::string_view text, bool from_client) {
    if (!line_.is_server()) return net_text::lan_clean(text);
    // The server's own lines are its own; a client's pass the core's rate and cleaning.
    if (!from_client) return net_text::lan_clean(text);
    return line_.srv() ? line_.srv()->check_chat(from, text) : std::string();
}

void HostRelays::relay_chat(int caller, const std::string& text) { deliver_chat(caller, clean_chat(caller, text, true)); }

void HostRelays::deliver_chat(int from, const std::string& text) {
    // The line comes cleaned (cut, then escaped): the guard counts the letters that show,
    // so that it never ends the line inside an escape.
    const std::string line = engine::RichText::escape(
        engine::utf8_prefix(engine::RichText::unescape(engine::trim_blanks(text)), CHAT_MAX));
    if (line.empty()) return;
    const std::string name = roster_name(line_.players, from);
    if (from != line_.my_id()) line_.chat_received.emit(from, name, line);
    if (line_.is_server()) batcher_.chat(from, name, line);
    else line_.send_rpc_all("_cl_chat", Json::array({from, name, line}), from);
}

void HostRelays::route_pm(int from, const std::string& to_name, const std::string& text, bool from_client) {
    const std::string wanted = from_client ? engine::utf8_prefix(to_name, PM_NAME_MAX) : to_name;
    const std::string clean = clean_chat(from, text, from_client);
    if (clean.empty() || !line_.players.contains(from)) return;
    const std::string sender = roster_name(line_.players, from);
    const std::string key = engine::ascii_lower(engine::trim_blanks(wanted));
    int to = 0;
    if (line_.is_server()) {
        to = line_.srv() ? line_.srv()->online_char(key) : 0;
    } else {
        for (const auto& [id, p] : line_.players) {
            if (engine::ascii_lower(engine::trim_blanks(engine::json_str(p, "name", ""))) == key) {
                to = id;
                break;
            }
        }
    }
    if (to == 0 || !line_.players.contains(to)) {
        line_.send_ch(from, "sys", "", engine::format("Pemain \"%s\" tidak sedang online.", {engine::RichText::escape(wanted)}), "");
        return;
    }
    if (to == from) {
        line_.send_ch(from, "sys", "", "Tidak bisa mengirim pesan ke diri sendiri.", "");
        return;
    }
    const std::string to_roster = roster_name(line_.players, to);
    line_.send_ch(to, "pm", sender, clean, to_roster);
    line_.send_ch(from, "pm_out", sender, clean, to_roster);
}

void HostRelays::relay_gchat(int caller, const std::string& text) {
    if (!line_.srv()) return;
    const auto audience = line_.srv()->guild_audience(caller);
    if (!audience) {
        line_.send_ch(caller, "sys", "", NO_GUILD, "");
        return;
    }
    const std::string clean = line_.srv()->check_chat(caller, text);
    if (clean.empty()) return;
    // The sender is a member too: its own line comes back to it this way.
    for (int peer : audience->peers) line_.send_ch(peer, "guild", audience->from_name, clean, "");
}

void HostRelays::relay_loot(int caller, Tile tile, const Json& items) {
    if (line_.is_server()) {
        const Json current = line_.world ? line_.world->loot_items_at(tile) : Json::array();
        if (!line_.srv() || !line_.srv()->check_loot(caller, tile, items, current)) {
            line_.send_rpc(caller, "_cl_loot", Json::array({tile_json(tile), current}));
            return;
        }
    }
    line_.loot_changed.emit(tile, items);
    if (line_.is_server()) return batcher_.loot(tile, items);
    // The host's world keeps only what it could read of the list; the others get that.
    line_.send_rpc_all("_cl_loot", Json::array({tile_json(tile), line_.world ? line_.world->loot_items_at(tile) : items}), caller);
}

void HostRelays::relay_node_hit(int caller, Tile cell) {
    if (line_.is_server() && (!line_.srv() || !line_.srv()->check_node_hit(caller, cell))) return;
    if (line_.world) line_.world->node_hit(cell);
}

void HostRelays::relay_pvp(int caller, int to, const std::string& kind, const Json& data) {
    if (!line_.is_server()) return route_pvp(caller, to, kind, data);
    // The server's rules answer the attacker and tell everyone a kill; what they hand back
    // goes to the victim alone, as a hit. Every other kind from a client is dropped there.
    const Json checked = line_.srv() ? line_.srv()->check_pvp(caller, to, kind, data) : Json::object();
    if (!checked.is_object() || checked.empty() || to <= 0 || to == caller || to == line_.my_id()) return;
    route_pvp(caller, to, "hit", checked);
}

void HostRelays::clear_roster() {
    spots_.clear();
    audience_.clear();
    packed_.clear();
}

std::vector<int> HostRelays::forget(int id) {
    batcher_.forget(id);
    looks_.forget(id);
    spots_.erase(id);
    packed_.forget(id);
    std::vector<int> told;
    audience_.forget(id, &told);
    return told;
}

const EventBatcher::Tick& HostRelays::flush_tick(const EventBatcher::Sources& src) {
    match_spots(line_.players, spots_);
    const EventBatcher::Tick& tick = batcher_.flush(spots_, src);
    tell_sighted(tick.sighted);
    return tick;
}

// --- the LAN greeting ------------------------------------------------------------------

void HostRelays::on_hello(int caller, const Json& info) {
    if (!line_.is_host() || line_.is_server()) return;
    const std::string name = engine::trim_blanks(engine::json_str(info, "name", ""));
    if (name.empty()) {
        line_.send_rpc(caller, "_cl_welcome", Json::array({false, "Nama karakter kosong."}));
        return;
    }
    const std::string key = engine::ascii_lower(name);
    for (const auto& [id, p] : line_.players) {
        if (id == caller || engine::ascii_lower(engine::trim_blanks(engine::json_str(p, "name", ""))) != key) continue;
        line_.send_rpc(caller, "_cl_welcome",
                       Json::array({false, engine::format("Karakter \"%s\" sudah online di server ini. Pakai karakter lain.",
                                                          {name})}));
        return;
    }
    Json entry = info;
    entry["tile"] = net_text::tile_json(NO_TILE);
    entry["dir"] = "down";
    line_.players[caller] = std::move(entry);
    packed_.changed(caller);
    line_.send_rpc(caller, "_cl_welcome", Json::array({true, ""}));
}

void HostRelays::route_pvp(int from, int to, std::string_view kind, const Json& data) {
    const Json msg = Json::array({from, std::string(kind), data});
    if (to == 0) {
        line_.send_rpc_all("_cl_pvp", msg, from);
        if (from != 1) line_.pvp_event.emit(from, std::string(kind), data);
    } else if (to == line_.my_id()) {
        line_.pvp_event.emit(from, std::string(kind), data);
    } else if (line_.players.contains(to) || (line_.is_server() && line_.is_connected(to))) {
        line_.send_rpc(to, "_cl_pvp", msg);
    }
}

}  // namespace tavri
