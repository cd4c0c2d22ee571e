// Net: what the authority does with its clients' news, and who else hears it.
// A LAN host trusts its clients and relays directly. The dedicated server's
// side of these needs the server core's checks; until the core offers them its
// calls are counted as unhandled and go no further.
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

std::string roster_name(const std::map<int, Json>& players, int id) {
    auto it = players.find(id);
    const std::string name = it == players.end() ? "" : engine::json_str(it->second, "name", "");
    return name.empty() ? "?" : name;
}

std::string facing(std::string dir) {
    return dir == "up" || dir == "down" || dir == "left" || dir == "right" ? dir : "down";
}

}  // namespace

namespace net_text {

// A LAN host's cleaning of chat and private texts: one line, trimmed, at most
// 160 characters, and no markup of the sender's.
std::string lan_clean(std::string_view text) {
    std::string flat(text);
    for (char& ch : flat)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return engine::RichText::escape(engine::utf8_prefix(engine::trim_blanks(flat), LAN_TEXT_MAX));
}

}  // namespace net_text

void Net::add_relays() {
    Impl& m = *impl_;
    auto add = [&m](std::string_view name, RpcRouter::Handler fn) { m.own_routes.push_back(m.router.add(name, std::move(fn))); };
    // Only a LAN host serves these itself; on the dedicated server they wait for the core.
    auto on_host = [this](const RpcCall& c, const std::function<void()>& fn) {
        if (impl_->mode == Impl::Mode::host) return fn();
        (void)c;
        ++stats_.unhandled;
    };
    add("_srv_hello", [this](const RpcCall& c) { lan_on_hello(c.caller, c.at("info")); });
    add("_srv_enter", [this, on_host](const RpcCall& c) { on_host(c, [&] { relay_enter(c.caller); }); });
    add("_srv_info", [this, on_host](const RpcCall& c) { on_host(c, [&] { relay_info(c.caller, c.at("info")); }); });
    add("_srv_pos", [this, on_host](const RpcCall& c) {
        on_host(c, [&] { relay_pos(c.caller, c.tile("tile"), c.text("dir"), c.flag("moving")); });
    });
    add("_srv_attack", [this, on_host](const RpcCall& c) {
        on_host(c, [&] {
            peer_attack.emit(c.caller);
            send_rpc_all("_cl_attack", Json::array({c.caller}), c.caller);
        });
    });
    add("_srv_chat", [this, on_host](const RpcCall& c) { on_host(c, [&] { relay_chat(c.caller, c.text("text")); }); });
    add("_srv_pm", [this, on_host](const RpcCall& c) {
        on_host(c, [&] { route_pm(c.caller, c.text("to_name"), c.text("text"), true); });
    });
    add("_srv_pstat", [this](const RpcCall& c) {
        const double hp = c.real("hp"), mp = c.real("mp"), hp_max = c.real("hp_max"), mp_max = c.real("mp_max");
        peer_stat.emit(c.caller, hp, mp, hp_max, mp_max);
        bcast_pstat(c.caller, hp, mp, hp_max, mp_max);
    });
    add("_srv_pvp", [this, on_host](const RpcCall& c) {
        on_host(c, [&] { route_pvp(c.caller, c.peer("to_id"), c.text("kind"), c.at("data")); });
    });
}

void Net::broadcast_upsert(int id) {
    auto it = players.find(id);
    if (it == players.end()) return;
    const Json rec = it->second;
    if (id != my_id()) peer_upsert.emit(id, rec);
    send_rpc_all("_cl_upsert", Json::array({id, rec}), id);
}

void Net::relay_enter(int caller) {
    Json others = Json::object();
    for (const auto& [id, p] : players)
        if (id != caller) others[std::to_string(id)] = p;
    send_rpc(caller, "_cl_roster", Json::array({others}));
    if (world) send_rpc(caller, "_cl_snapshot", Json::array({world->snapshot_nodes(), world->snapshot_loot()}));
    broadcast_upsert(caller);
}

void Net::relay_info(int caller, const Json& info) {
    Json& entry = players[caller];
    Json rec = info;
    rec["tile"] = entry.contains("tile") ? entry["tile"] : tile_json(NO_TILE);
    rec["dir"] = entry.contains("dir") ? entry["dir"] : Json("down");
    entry = std::move(rec);
    broadcast_upsert(caller);
}

void Net::relay_pos(int caller, Tile tile, std::string dir, bool moving) {
    dir = facing(std::move(dir));
    Json& entry = players[caller];
    entry["tile"] = tile_json(tile);
    entry["dir"] = dir;
    peer_pos.emit(caller, tile, dir, moving);
    send_rpc_all("_cl_pos", Json::array({caller, tile_json(tile), dir, moving}), caller);
}

void Net::relay_chat(int caller, const std::string& text) { deliver_chat(caller, net_text::lan_clean(text)); }

void Net::deliver_chat(int from, const std::string& text) {
    const std::string line = engine::utf8_prefix(engine::trim_blanks(text), CHAT_MAX);
    if (line.empty()) return;
    const std::string name = roster_name(players, from);
    if (from != my_id()) chat_received.emit(from, name, line);
    send_rpc_all("_cl_chat", Json::array({from, name, line}), from);
}

void Net::route_pm(int from, const std::string& to_name, const std::string& text, bool from_client) {
    const std::string wanted = from_client ? engine::utf8_prefix(to_name, PM_NAME_MAX) : to_name;
    const std::string clean = net_text::lan_clean(text);
    if (clean.empty() || !players.contains(from)) return;
    const std::string sender = roster_name(players, from);
    const std::string key = engine::ascii_lower(engine::trim_blanks(wanted));
    int to = 0;
    for (const auto& [id, p] : players) {
        if (engine::ascii_lower(engine::trim_blanks(engine::json_str(p, "name", ""))) == key) {
            to = id;
            break;
        }
    }
    if (to == 0) {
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
}

}  // namespace tavri
