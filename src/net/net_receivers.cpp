// Net: procedures arriving, checked, and handed to their receivers.
#include <unordered_map>

#include "engine/core/log.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"
#include "net/rpc_codec.hpp"

namespace tavri {

namespace {

using Json = Net::Json;
using net_text::peer_from;
using net_text::tile_from;

int64_t whole(const Json& v) { return v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>(); }
double real(const Json& v) { return v.get<double>(); }
std::string text(const Json& v) { return v.get<std::string>(); }

// The message for a call, or empty (with a warning) when the arguments break its signature.
std::string encode_or_warn(const RpcProcedure& p, const Json& args) {
    std::string msg = RpcCodec::encode(p, args);
    if (msg.empty()) engine::log_warning(std::string("[net] arguments do not fit ") + std::string(p.name));
    return msg;
}

using Receiver = void (*)(Net&, const Json&);

// What a client does with each procedure from the authority. Arguments are
// already checked against the catalogue, so the conversions cannot fail.
const std::unordered_map<std::string_view, Receiver>& client_receivers() {
    static const std::unordered_map<std::string_view, Receiver> table = {
        {"_cl_roster", [](Net& n, const Json& a) { n.roster.emit(a[0]); }},
        {"_cl_upsert", [](Net& n, const Json& a) { n.peer_upsert.emit(peer_from(a[0]), a[1]); }},
        {"_cl_left", [](Net& n, const Json& a) { n.peer_left.emit(peer_from(a[0])); }},
        {"_cl_pos", [](Net& n, const Json& a) { n.peer_pos.emit(peer_from(a[0]), tile_from(a[1]), text(a[2]), a[3].get<bool>()); }},
        {"_cl_attack", [](Net& n, const Json& a) { n.peer_attack.emit(peer_from(a[0])); }},
        {"_cl_chat", [](Net& n, const Json& a) { n.chat_received.emit(peer_from(a[0]), text(a[1]), text(a[2])); }},
        {"_cl_chat_ch", [](Net& n, const Json& a) { n.chat_channel.emit(text(a[0]), text(a[1]), text(a[2]), text(a[3])); }},
        {"_cl_chars",
         [](Net& n, const Json& a) {
             n.server_chars = a[0];
             n.chars_changed.emit(a[0]);
         }},
        {"_cl_play", [](Net& n, const Json& a) { n.play_result.emit(a[0].get<bool>(), text(a[1])); }},
        {"_cl_notice", [](Net& n, const Json& a) { n.notice_received.emit(text(a[0])); }},
        {"_cl_kicked",
         [](Net& n, const Json& a) {
             n.kicked = true;
             n.notice_received.emit(text(a[0]));
         }},
        {"_cl_correct", [](Net& n, const Json& a) { n.corrected.emit(tile_from(a[0])); }},
        {"_cl_force_save", [](Net& n, const Json& a) { n.save_rejected.emit(text(a[0]), a[1]); }},
        {"_cl_pvp_state", [](Net& n, const Json& a) { n.pvp_state.emit(a[0].get<bool>(), whole(a[1])); }},
        {"_cl_pvp", [](Net& n, const Json& a) { n.pvp_event.emit(peer_from(a[0]), text(a[1]), a[2]); }},
        {"_cl_snapshot", [](Net& n, const Json& a) { n.snapshot.emit(a[0], a[1]); }},
        {"_cl_node", [](Net& n, const Json& a) { n.node_event.emit(text(a[0]), a[1]); }},
        {"_cl_loot", [](Net& n, const Json& a) { n.loot_changed.emit(tile_from(a[0]), a[1]); }},
        {"_cl_guild", [](Net& n, const Json& a) { n.guild_view.emit(a[0]); }},
        {"_cl_guild_invite", [](Net& n, const Json& a) { n.guild_invited.emit(text(a[0]), text(a[1])); }},
        {"_cl_trade", [](Net& n, const Json& a) { n.trade_event.emit(a[0]); }},
        {"_cl_pstat",
         [](Net& n, const Json& a) { n.peer_stat.emit(peer_from(a[0]), real(a[1]), real(a[2]), real(a[3]), real(a[4])); }},
        {"_cl_mons", [](Net& n, const Json& a) { n.mons_snapshot.emit(a[0]); }},
        {"_cl_mon_spawn", [](Net& n, const Json& a) { n.mon_spawn.emit(a[0]); }},
        {"_cl_mon_move", [](Net& n, const Json& a) { n.mon_move.emit(whole(a[0]), tile_from(a[1]), text(a[2])); }},
        {"_cl_mon_attack", [](Net& n, const Json& a) { n.mon_attack.emit(whole(a[0]), tile_from(a[1])); }},
        {"_cl_mon_hp",
         [](Net& n, const Json& a) { n.mon_hp.emit(whole(a[0]), real(a[1]), peer_from(a[2]), real(a[3])); }},
        {"_cl_mon_die", [](Net& n, const Json& a) { n.mon_die.emit(whole(a[0]), peer_from(a[1])); }},
        {"_cl_hurt",
         [](Net& n, const Json& a) {
             n.hurt.emit(real(a[0]), text(a[1]), whole(a[2]), text(a[3]), real(a[4]), real(a[5]), a[6].get<bool>(),
                         text(a[7]));
         }},
        {"_cl_stat", [](Net& n, const Json& a) { n.stat.emit(real(a[0]), real(a[1]), real(a[2]), real(a[3])); }},
        {"_cl_reward",
         [](Net& n, const Json& a) {
             n.reward.emit(text(a[0]), whole(a[1]), whole(a[2]), a[3], tile_from(a[4]), a[5].get<bool>());
         }},
    };
    return table;
}

}  // namespace

void Net::on_rpc(PeerLink& l, std::string_view msg) {
    if (l.state != PeerLink::State::admitted || l.left_done) {
        ++stats_.unadmitted;
        return;
    }
    RpcCodec::Decoded d = RpcCodec::decode(msg, impl_->max_incoming());
    switch (d.status) {
    case RpcCodec::Status::ok: break;
    case RpcCodec::Status::too_large: ++stats_.too_large; return;
    case RpcCodec::Status::malformed: ++stats_.malformed; return;
    case RpcCodec::Status::unknown: ++stats_.unknown; return;
    case RpcCodec::Status::bad_args: ++stats_.bad_args; return;
    }
    // A client takes only the authority's procedures, the authority only its own.
    const RpcDir expected = impl_->mode == Impl::Mode::client ? RpcDir::to_client : RpcDir::to_authority;
    if (d.proc->dir != expected) {
        ++stats_.wrong_side;
        return;
    }
    dispatch(l.id, *d.proc, d.args);
}

void Net::dispatch(int caller, const RpcProcedure& proc, const Json& args) {
    try {
        auto h = impl_->handlers.find(proc.name);
        if (h != impl_->handlers.end()) {
            const auto fn = h->second;  // the handler may replace itself
            fn(caller, args);
            return;
        }
        if (impl_->mode == Impl::Mode::client) {
            client_receive(proc, args);
        } else if (proc.name == "_srv_hello") {
            lan_on_hello(caller, args);
        } else if (proc.name == "_srv_pvp" && impl_->mode == Impl::Mode::host) {
            route_pvp(caller, peer_from(args[0]), args[1].get<std::string>(), args[2]);
        } else if (impl_->mode == Impl::Mode::server && srv_) {
            srv_->on_procedure(caller, proc.name, args);
        }
    } catch (const std::exception& e) {
        ++stats_.handler_threw;
        engine::log_warning(std::string("[net] ") + std::string(proc.name) + ": " + e.what());
    } catch (...) {
        ++stats_.handler_threw;
        engine::log_warning(std::string("[net] ") + std::string(proc.name) + ": unknown error");
    }
}

void Net::client_receive(const RpcProcedure& proc, const Json& args) {
    if (proc.name == "_cl_welcome") {
        lan_on_welcome(args);
        return;
    }
    const auto& table = client_receivers();
    auto it = table.find(proc.name);
    if (it != table.end()) it->second(*this, args);
}

// --- sending -------------------------------------------------------------------------

bool Net::send_rpc(int peer, std::string_view name, const Json& args) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || p->dir != RpcDir::to_client || !is_host() || !is_connected(peer)) return false;
    const std::string msg = encode_or_warn(*p, args);
    if (msg.empty()) return false;
    return send_message(*link(peer), msg, p->delivery == RpcDelivery::reliable);
}

void Net::send_rpc_all(std::string_view name, const Json& args, int except) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || p->dir != RpcDir::to_client || !is_host()) return;
    const std::string msg = encode_or_warn(*p, args);
    if (msg.empty()) return;
    for (auto& [id, l] : impl_->links)
        if (id != except && is_connected(id)) send_message(*l, msg, p->delivery == RpcDelivery::reliable);
}

bool Net::send_to_authority(std::string_view name, const Json& args) {
    const RpcProcedure* p = RpcCatalogue::find(name);
    if (!p || p->dir != RpcDir::to_authority || impl_->mode != Impl::Mode::client || !is_connected(1)) return false;
    const std::string msg = encode_or_warn(*p, args);
    if (msg.empty()) return false;
    return send_message(*link(1), msg, p->delivery == RpcDelivery::reliable);
}

void Net::set_rpc_handler(std::string_view name, std::function<void(int caller, const Json& args)> fn) {
    if (fn) impl_->handlers[std::string(name)] = std::move(fn);
    else impl_->handlers.erase(std::string(name));
}

bool Net::is_connected(int peer) const {
    const Impl& m = *impl_;
    if (m.mode == Impl::Mode::off) return false;
    if (m.mode == Impl::Mode::client && peer != 1) return false;
    const PeerLink* l = link(peer);
    return l && l->peer && l->state == PeerLink::State::admitted && !l->left_done;
}

}  // namespace tavri
