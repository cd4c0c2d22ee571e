// Net: procedures arriving, checked, and handed to their receivers.
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "net/net.hpp"
#include "net/msgpack_check.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"
#include "net/rpc_codec.hpp"

namespace tavri {

namespace {

using Json = Net::Json;

// The message for a call, or empty (with a warning) when the arguments break its signature.
// An empty message is our own fault (arguments that do not fit): said, and nothing sent.
std::string warned_if_empty(const RpcProcedure& p, std::string msg) {
    // Names the procedure but not its arguments. The message is returned either way, so callers
    // must still test it for empty; some pass an empty one just to get the warning.
    if (msg.empty()) engine::log_warning(std::string("[net] arguments do not fit ") + std::string(p.name));
    return msg;
}

std::string encode_or_warn(const RpcProcedure& p, const Json& args) { return warned_if_empty(p, RpcCodec::encode(p, args)); }

using Receiver = void (*)(Net&, const RpcCall&);

// True for signed and unsigned integers but not for 3.0, which is a float. Hit points and damage
// are tested with is_number() instead and take either.
bool whole(const Json& v) { return v.is_number_integer(); }
bool tile_like(const Json& v) { return RpcCodec::matches(RpcArg::tile, v); }

// One tagged entry of a batch; an unknown tag or a wrong shape is ignored.
void decode_op(Net& n, const Json& e) {
    // The order matters: e[0] may be read only once e is known to be an array that is not empty.
    if (!e.is_array() || e.empty() || !e[0].is_string()) return;
    const std::string& tag = e[0].get_ref<const std::string&>();
    // Each branch compares the exact length before it reads further, because indexing a const
    // array past its end is not checked. So ["a", 7] raises peer_attack for 7, while ["a", 7, 1]
    // matches nothing.
    const size_t k = e.size();
    // Used only after whole() has accepted the same element. Monster ids are read as 64-bit
    // numbers instead and do not pass through here.
    auto id = [&](size_t i) { return net_text::peer_from(e[i]); };
    if (tag == "a" && k == 2 && whole(e[1])) n.peer_attack.emit(id(1));
    else if (tag == "o" && k == 2 && whole(e[1])) n.peer_far.emit(id(1));
    else if (tag == "ma" && k == 3 && whole(e[1]) && tile_like(e[2]))
        n.mon_attack.emit(e[1].get<int64_t>(), net_text::tile_from(e[2]));
    else if (tag == "mh" && k == 5 && whole(e[1]) && e[2].is_number() && whole(e[3]) && e[4].is_number())
        n.mon_hp.emit(e[1].get<int64_t>(), e[2].get<double>(), id(3), e[4].get<double>());
    else if (tag == "md" && k == 3 && whole(e[1]) && whole(e[2])) n.mon_die.emit(e[1].get<int64_t>(), id(2));
    else if (tag == "ms" && k == 2 && e[1].is_array()) n.mon_spawn.emit(e[1]);
    else if (tag == "mn" && k == 2 && e[1].is_array()) n.mon_near.emit(e[1]);
    else if (tag == "l" && k == 3 && tile_like(e[1]) && e[2].is_array()) n.loot_changed.emit(net_text::tile_from(e[1]), e[2]);
    else if (tag == "n" && k == 3 && e[1].is_string() && e[2].is_object()) n.node_event.emit(e[1].get<std::string>(), e[2]);
    else if (tag == "c" && k == 4 && whole(e[1]) && e[2].is_string() && e[3].is_string())
        n.chat_received.emit(id(1), e[2].get<std::string>(), e[3].get<std::string>());
}

// A batch of the dedicated server: all positions, then vitals, then monster moves, then
// the tagged entries in order. A trailing incomplete group is ignored.
// Steps reach the 3 by 3 cells around them, further than sight: another player's step
// beyond sight of where the server has us is that player out of sight. Shown instead, the
// avatar would stay where it was last heard once the player walked out of reach of the
// news, and appear there, alone and still, when we came near the spot.
void decode_batch(Net& n, const RpcCall& c) {
    // A flat list in groups of four: id, two coordinates, and a code with facing and movement.
    const Json& pos = c.at("pos");
    const int me = n.my_id();
    auto tile_at = [&pos](size_t i) { return Tile{pos[i + 1].get<int32_t>(), pos[i + 2].get<int32_t>()}; };
    // A first pass for our own tile alone, since our group may stand after those of others and
    // they are judged by distance from it. The bound drops an unfinished group: with 10 numbers,
    // groups start at 0 and 4 and the last two numbers are left.
    for (size_t i = 0; i + 4 <= pos.size(); i += 4)
        if (net_text::peer_from(pos[i]) == me) n.server_tile = tile_at(i);  // the last is where the tick left us
    for (size_t i = 0; i + 4 <= pos.size(); i += 4) {
        const int id = net_text::peer_from(pos[i]);
        const Tile t = tile_at(i);
        // Our own step is not measured, and while server_tile is none everyone is shown. A
        // distance of exactly AOI still counts as in sight. The larger of the two axis differences
        // decides, so a player 3 and 5 cells off is 5 away.
        if (id != me && !n.server_tile.is_none() &&
            chebyshev(t, n.server_tile) > EventBatcher::AOI) {
            // The same signal as the "o" entry. The step itself is not emitted, so the avatar is
            // not placed at a spot out of sight.
            n.peer_far.emit(id);
            continue;
        }
        // The low two bits are the facing and the next one is movement. Code 6 is facing 2 and
        // moving; code 2 is the same facing, standing still.
        const auto code = static_cast<uint32_t>(pos[i + 3].get<int64_t>());
        n.peer_pos.emit(id, t, EventBatcher::dir_name(static_cast<int>(code & 3)), (code & 4) != 0);
    }
    // Groups of five: id, then hp, mp and their maximums, the order _cl_pstat uses. Both end in
    // peer_stat, so listeners need not know which mode sent them.
    const Json& st = c.at("st");
    for (size_t i = 0; i + 5 <= st.size(); i += 5)
        n.peer_stat.emit(net_text::peer_from(st[i]), st[i + 1].get<double>(), st[i + 2].get<double>(),
                         st[i + 3].get<double>(), st[i + 4].get<double>());
    // Groups of four like pos, but with 64-bit monster ids, and only the facing bits of the code
    // are read.
    const Json& mon = c.at("mon");
    for (size_t i = 0; i + 4 <= mon.size(); i += 4) {
        const auto code = static_cast<uint32_t>(mon[i + 3].get<int64_t>());
        n.mon_move.emit(mon[i].get<int64_t>(), Tile{mon[i + 1].get<int32_t>(), mon[i + 2].get<int32_t>()},
                        EventBatcher::dir_name(static_cast<int>(code & 3)));
    }
    // Last, so that an attack or a death in this tick is raised after its monster has been moved
    // to where the tick left it.
    for (const auto& e : c.at("list")) decode_op(n, e);
}

// What a client does with each procedure from the authority, by name. The
// arguments are already checked against the catalogue.
const std::vector<std::pair<std::string_view, Receiver>>& client_receivers() {
    // Built on the first call and kept for the life of the program. The lambdas capture nothing,
    // so they convert to plain function pointers, and the names view string literals, which
    // outlive every use.
    static const std::vector<std::pair<std::string_view, Receiver>> table = {
        {"_cl_roster", [](Net& n, const RpcCall& c) { n.roster.emit(c.at("players")); }},
        {"_cl_upsert", [](Net& n, const RpcCall& c) { n.peer_upsert.emit(c.peer("id"), c.at("info")); }},
        {"_cl_left", [](Net& n, const RpcCall& c) { n.peer_left.emit(c.peer("id")); }},
        {"_cl_pos",
         [](Net& n, const RpcCall& c) { n.peer_pos.emit(c.peer("id"), c.tile("tile"), c.text("dir"), c.flag("moving")); }},
        {"_cl_attack", [](Net& n, const RpcCall& c) { n.peer_attack.emit(c.peer("id")); }},
        {"_cl_chat",
         [](Net& n, const RpcCall& c) { n.chat_received.emit(c.peer("from_id"), c.text("from_name"), c.text("text")); }},
        {"_cl_chat_ch",
         [](Net& n, const RpcCall& c) {
             n.chat_channel.emit(c.text("ch"), c.text("from_name"), c.text("text"), c.text("to_name"));
         }},
        {"_cl_notice", [](Net& n, const RpcCall& c) { n.notice_received.emit(c.text("msg")); }},
        {"_cl_kicked",
         [](Net& n, const RpcCall& c) {
             // Set before the notice is raised, so a listener of notice_received can already tell
             // a kick from an ordinary notice.
             n.kicked = true;
             n.notice_received.emit(c.text("msg"));
         }},
        {"_cl_correct",
         [](Net& n, const RpcCall& c) {
             // Moved first: the next batch measures sight from here, and a listener of corrected
             // reads the new tile.
             n.server_tile = c.tile("tile");
             n.corrected.emit(c.tile("tile"));
         }},
        {"_cl_pvp_state", [](Net& n, const RpcCall& c) { n.pvp_state.emit(c.flag("on"), c.whole("since")); }},
        {"_cl_pvp", [](Net& n, const RpcCall& c) { n.pvp_event.emit(c.peer("from_id"), c.text("kind"), c.at("data")); }},
        {"_cl_snapshot", [](Net& n, const RpcCall& c) { n.snapshot.emit(c.at("nodes"), c.at("loot")); }},
        {"_cl_node", [](Net& n, const RpcCall& c) { n.node_event.emit(c.text("op"), c.at("d")); }},
        {"_cl_loot", [](Net& n, const RpcCall& c) { n.loot_changed.emit(c.tile("tile"), c.at("items")); }},
        {"_cl_guild", [](Net& n, const RpcCall& c) { n.guild_view.emit(c.at("view")); }},
        {"_cl_friend", [](Net& n, const RpcCall& c) { n.friend_presence.emit(c.text("name"), c.flag("on")); }},
        {"_cl_guild_invite",
         [](Net& n, const RpcCall& c) { n.guild_invited.emit(c.text("guild_name"), c.text("from_name")); }},
        {"_cl_trade", [](Net& n, const RpcCall& c) { n.trade_event.emit(c.at("d")); }},
        {"_cl_pstat",
         [](Net& n, const RpcCall& c) {
             n.peer_stat.emit(c.peer("id"), c.real("hp"), c.real("mp"), c.real("hp_max"), c.real("mp_max"));
         }},
        {"_cl_batch", decode_batch},
        {"_cl_mons", [](Net& n, const RpcCall& c) { n.mons_snapshot.emit(c.at("list")); }},
        {"_cl_mon_spawn", [](Net& n, const RpcCall& c) { n.mon_spawn.emit(c.at("e")); }},
        {"_cl_mon_move",
         [](Net& n, const RpcCall& c) { n.mon_move.emit(c.whole("id"), c.tile("tile"), c.text("dir")); }},
        {"_cl_mon_attack", [](Net& n, const RpcCall& c) { n.mon_attack.emit(c.whole("id"), c.tile("face")); }},
        {"_cl_mon_hp",
         [](Net& n, const RpcCall& c) { n.mon_hp.emit(c.whole("id"), c.real("hp"), c.peer("by"), c.real("dmg")); }},
        {"_cl_mon_die", [](Net& n, const RpcCall& c) { n.mon_die.emit(c.whole("id"), c.peer("by")); }},
        {"_cl_hurt",
         [](Net& n, const RpcCall& c) {
             n.hurt.emit(c.real("dmg"), c.text("kind"), c.whole("from_id"), c.text("elem"), c.real("hp"), c.real("mp"),
                         c.flag("died"), c.text("killer"));
         }},
        {"_cl_stat",
         [](Net& n, const RpcCall& c) { n.stat.emit(c.real("hp"), c.real("mp"), c.real("hp_max"), c.real("mp_max")); }},
        {"_cl_reward",
         [](Net& n, const RpcCall& c) {
             n.reward.emit(c.text("mid"), c.whole("xp"), c.whole("gold"), c.at("got"), c.tile("tile"), c.flag("animal"));
         }},
    };
    return table;
}

}  // namespace

// Connects the table to the router and keeps what add() returns in own_routes. The handlers
// capture this, so they must not be called once the Net is gone.
void Net::add_client_receivers() {
    Impl& m = *impl_;
    // Registered apart from the table because it calls a member of this Net, while the table's
    // receivers are free functions that work through signals and public fields.
    m.own_routes.push_back(
        m.router.add("_cl_welcome", [this](const RpcCall& c) { lan_on_welcome(c.flag("ok"), c.text("msg")); }));
    // The init-capture copies the function pointer into the handler, so it depends on nothing from
    // the loop.
    for (const auto& [name, fn] : client_receivers())
        m.own_routes.push_back(m.router.add(name, [this, fn = fn](const RpcCall& c) { fn(*this, c); }));
}

// Handlers added here join the same router that on_rpc consults, beside those from
// add_client_receivers.
RpcRouter& Net::routes() { return impl_->router; }

// Takes one message from a link through four gates: the link's state, decoding, the heard observer
// and the router. A message refused at any gate is dropped and counted in stats_ under its reason;
// the sender is not answered from here.
void Net::on_rpc(PeerLink& l, std::string_view msg) {
    // Checked before decoding, so a link not yet admitted, or one whose leaving is done, costs no
    // parsing and reaches no handler.
    if (l.state != PeerLink::State::admitted || l.left_done) {
        ++stats_.unadmitted;
        return;
    }
    RpcCodec::Decoded d = RpcCodec::decode(msg, impl_->max_incoming());
    // Every status but ok returns here, so the code below may use d.proc and d.args without
    // testing them again.
    switch (d.status) {
    case RpcCodec::Status::ok: break;
    case RpcCodec::Status::too_large: ++stats_.too_large; return;
    case RpcCodec::Status::malformed: ++stats_.malformed; return;
    case RpcCodec::Status::unknown: ++stats_.unknown; return;
    case RpcCodec::Status::bad_args: ++stats_.bad_args; return;
    }
    // Called before routing, so the observer also hears calls that the router then refuses for
    // their side, mode or roster.
    if (heard) heard(l.id, *d.proc, d.args);
    // Roster membership is read after the observer has run, at the moment of routing. The router
    // gets it as a plain flag and can answer not_in_roster from it.
    const RpcRouter::Context ctx{impl_->route_mode(), l.id, players.contains(l.id)};
    // A handler that throws costs only its own call: it is counted and logged, and the link goes
    // on to its next message. What the handler had changed before throwing stays changed.
    try {
        switch (impl_->router.route(ctx, *d.proc, d.args)) {
        case RpcRouter::Outcome::executed: break;
        case RpcRouter::Outcome::wrong_side: ++stats_.wrong_side; break;
        case RpcRouter::Outcome::wrong_mode: ++stats_.wrong_mode; break;
        case RpcRouter::Outcome::not_in_roster: ++stats_.not_in_roster; break;
        case RpcRouter::Outcome::no_handler: ++stats_.unhandled; break;
        }
    } catch (const std::exception& e) {
        ++stats_.handler_threw;
        engine::log_warning(std::string("[net] ") + std::string(d.proc->name) + ": " + e.what());
    } catch (...) {
        // Catches what does not derive from std::exception, which would otherwise leave on_rpc;
        // there is no text to log for it.
        ++stats_.handler_threw;
        engine::log_warning(std::string("[net] ") + std::string(d.proc->name) + ": unknown error");
    }
}

// --- sending -------------------------------------------------------------------------

bool Net::send_rpc(int peer, std::string_view name, const Json& args) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    // The tests run left to right, so p is read only when the name was found, and the link is
    // looked up only by a host sending a to_client procedure.
    PeerLink* l = p && p->dir == RpcDir::to_client && is_host() ? connected_link(peer) : nullptr;
    if (!l) return false;
    const std::string msg = encode_or_warn(*p, args);
    if (msg.empty()) return false;
    // A leaving player waits for the word on its final save.
    if (name == "_cl_saved") impl_->hurry(peer);
    // Reliability comes from the catalogue, so a caller cannot choose it for a single send.
    return send_message(*l, msg, p->delivery == RpcDelivery::reliable);
}

// Goes over the links and not the roster: an admitted peer without a record in players gets it
// too. Use send_rpc_roster when only players should hear.
void Net::send_rpc_all(std::string_view name, const Json& args, int except) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || p->dir != RpcDir::to_client || !is_host()) return;
    // Packed once, before the loop; every link is then given the same bytes.
    const std::string msg = encode_or_warn(*p, args);
    if (msg.empty()) return;
    for (auto& [id, l] : impl_->links)
        if (id != except && is_connected(id)) send_message(*l, msg, p->delivery == RpcDelivery::reliable);
}

// For arguments already packed as MessagePack. They are checked here only for being well formed
// within MAX_DEPTH, not against the procedure's signature, so matching that is up to the caller.
bool Net::send_packed_rpc(int peer, std::string_view name, std::string_view packed_args) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    PeerLink* l = p && p->dir == RpcDir::to_client && is_host() ? connected_link(peer) : nullptr;
    if (!l) return false;
    if (MsgpackCheck::check(packed_args, RpcCodec::MAX_DEPTH) != MsgpackCheck::Result::ok) {
        // The empty message serves only to make the warning appear.
        warned_if_empty(*p, {});
        return false;
    }
    return send_message(*l, RpcCodec::frame(*p, packed_args), p->delivery == RpcDelivery::reliable);
}

void Net::send_rpc_roster(std::string_view name, const Json& args, int except) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || p->dir != RpcDir::to_client || !is_host()) return;
    // Packed once for everyone in the roster.
    const std::string msg = encode_or_warn(*p, args);
    if (msg.empty()) return;
    // Our own id is skipped along with the exception, and a roster entry without a usable link is
    // passed over silently.
    for (const auto& [id, info] : players)
        if (PeerLink* l = id != except && id != my_id() ? connected_link(id) : nullptr)
            send_message(*l, msg, p->delivery == RpcDelivery::reliable);
}

void Net::send_rpc_to(std::string_view name, const Json& args, const std::vector<int>& peers) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    // An empty list returns before the arguments are packed, so calling this with nobody near
    // costs next to nothing.
    if (!p || p->dir != RpcDir::to_client || !is_host() || peers.empty()) return;
    // Packed once for all of them.
    send_packed_to(*p, encode_or_warn(*p, args), peers);
}

// The shared end of send_rpc_to and send_record_to. The ids are taken as they come: one listed
// twice is sent the message twice, and one without a usable link is skipped.
void Net::send_packed_to(const RpcProcedure& p, const std::string& msg, const std::vector<int>& peers) {
    // Encoding failed and was already warned about by the caller.
    if (msg.empty()) return;
    for (int id : peers)
        if (PeerLink* l = id != my_id() ? connected_link(id) : nullptr)
            send_message(*l, msg, p.delivery == RpcDelivery::reliable);
}

// Several records for one peer in a single message, each an id with bytes that are already packed,
// so they need not be turned back into Json.
bool Net::send_keyed_records(int peer, std::string_view name, std::span<const std::pair<int, std::string_view>> records) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    PeerLink* l = p && p->dir == RpcDir::to_client && is_host() ? connected_link(peer) : nullptr;
    if (!l) return false;
    const std::string msg = warned_if_empty(*p, RpcCodec::encode_keyed_packed(*p, records));
    return !msg.empty() && send_message(*l, msg, p->delivery == RpcDelivery::reliable);
}

// The reverse of send_keyed_records: one id and its packed record, encoded once and sent to many
// peers.
void Net::send_record_to(std::string_view name, int id, std::string_view packed_record, const std::vector<int>& peers) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || p->dir != RpcDir::to_client || !is_host() || peers.empty()) return;
    send_packed_to(*p, warned_if_empty(*p, RpcCodec::encode_id_packed(*p, id, packed_record)), peers);
}

// Adds the message to out instead of sending it, so the caller can gather several and deliver them
// itself. No link is looked at here.
bool Net::append_record_message(std::string& out, std::string_view name, int id, std::string_view packed_record) const {
    const RpcProcedure* p = RpcCatalogue::find(name);
    // Only reliable procedures are accepted: one whose catalogue entry allows loss returns false,
    // without a warning.
    if (!p || p->dir != RpcDir::to_client || p->delivery != RpcDelivery::reliable || !is_host()) return false;
    if (RpcCodec::append_id_packed(out, *p, id, packed_record)) return true;
    warned_if_empty(*p, {});
    return false;
}

// The client's mirror of send_rpc: the procedure must be meant for the authority, and the peer is
// fixed as 1.
bool Net::send_to_authority(std::string_view name, const Json& args) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    // is_connected(1) is also what makes the dereference of link(1) below valid, so it must stay
    // ahead of it.
    if (!p || p->dir != RpcDir::to_authority || impl_->mode != Impl::Mode::client || !is_connected(1)) return false;
    const std::string msg = encode_or_warn(*p, args);
    if (msg.empty()) return false;
    return send_message(*link(1), msg, p->delivery == RpcDelivery::reliable);
}

// Skips both the signature and the MessagePack check that the other sends make, and frames the
// bytes as they are. Arguments that do not fit give no warning on this side.
bool Net::send_unchecked_to_authority(std::string_view name, std::string_view packed_args) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || p->dir != RpcDir::to_authority || impl_->mode != Impl::Mode::client || !is_connected(1)) return false;
    return send_message(*link(1), RpcCodec::frame(*p, packed_args), p->delivery == RpcDelivery::reliable);
}

bool Net::is_connected(int peer) const { return connected_link(peer) != nullptr; }

// The one test of who may be sent to, shared by all the sends above. It is asked anew for each
// send, because a link can stop qualifying between two of them.
PeerLink* Net::connected_link(int peer) const {
    const Impl& m = *impl_;
    if (m.mode == Impl::Mode::off) return nullptr;
    // A client has a single partner, the authority at 1; any other id is refused even if a link
    // with that number existed.
    if (m.mode == Impl::Mode::client && peer != 1) return nullptr;
    PeerLink* l = link(peer);
    // A peer whose leaving the transport has taken in but not handed over yet takes no more
    // packets: a crowd leaving at once is not told of itself.
    return l && l->peer && l->peer->state == ENET_PEER_STATE_CONNECTED && l->state == PeerLink::State::admitted && !l->left_done
               ? l
               : nullptr;
}

}  // namespace tavri
