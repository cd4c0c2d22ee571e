// Net: the authority's sends to single players and its vitals news.
#include "net/host_relays.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"

namespace tavri {

namespace {
using net_text::tile_json;
}

// Carries the authority's news to one player at a time: each push builds its arguments in the
// procedure's order and leaves through send_rpc. Some ask first whether the peer is connected,
// others whether the id is in players; send_rpc looks for the link again either way, so a player
// without one gets nothing. Chat for the authority's own player is emitted locally, and vitals go
// to peers or into the batch depending on the mode.
void Net::send_ch(int to_id, std::string_view ch, std::string_view from_name, std::string_view text,
                  std::string_view to_name) {
    if (!is_host()) return;
    // Our own id has no link to send over, so the line goes straight to the signal that
    // _cl_chat_ch raises on a client, with the same four values.
    if (to_id == my_id()) {
        chat_channel.emit(std::string(ch), std::string(from_name), std::string(text), std::string(to_name));
        return;
    }
    if (is_connected(to_id))
        send_rpc(to_id, "_cl_chat_ch",
                 Json::array({std::string(ch), std::string(from_name), std::string(text), std::string(to_name)}));
}

void Net::bcast_pstat(int id, double hp, double mp, double hp_max, double mp_max) {
    // The trailing id is the exception: on a LAN the player whose vitals these are is not told of
    // them.
    if (impl_->mode == Impl::Mode::host) send_rpc_all("_cl_pstat", Json::array({id, hp, mp, hp_max, mp_max}), id);
    else if (is_server()) relays_->batcher().vitals(id, hp, mp, hp_max, mp_max);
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
    // Membership of the roster is the test here, not the link.
    if (players.contains(id)) send_rpc(id, "_cl_stat", Json::array({hp, mp, hp_max, mp_max}));
}

void Net::cl_hurt(int id, double dmg, std::string_view kind, int64_t from_id, std::string_view elem, double hp,
                  double mp, bool died, std::string_view killer) {
    if (players.contains(id))
        send_rpc(id, "_cl_hurt",
                 Json::array({dmg, std::string(kind), from_id, std::string(elem), hp, mp, died, std::string(killer)}));
}

void Net::cl_reward(int id, std::string_view mid, int64_t xp, int64_t gold, const Json& got, Tile tile, bool animal) {
    // Anything but an array is sent as an empty one, so the reward's xp and gold still arrive.
    if (players.contains(id))
        send_rpc(id, "_cl_reward",
                 Json::array({std::string(mid), xp, gold, got.is_array() ? got : Json::array(), tile_json(tile), animal}));
}

void Net::cl_pvp_from(int to_id, int from_id, std::string_view kind, const Json& data) {
    if (!is_host() || !data.is_object()) return;
    const Json args = Json::array({from_id, std::string(kind), data});
    // Target 0 means the whole roster. The 0 given as the exception spares no player, so with
    // from_id 7 player 7 hears of it too.
    if (to_id == 0) send_rpc_roster("_cl_pvp", args, 0);
    else if (players.contains(to_id)) send_rpc(to_id, "_cl_pvp", args);
}

}  // namespace tavri
