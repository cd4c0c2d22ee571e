#include "net/rpc_catalogue.hpp"

#include <stdexcept>

namespace tavri {

namespace {

using A = RpcArg;
constexpr RpcDir S = RpcDir::to_authority;
constexpr RpcDir C = RpcDir::to_client;
constexpr RpcDelivery R = RpcDelivery::reliable;
constexpr RpcDelivery U = RpcDelivery::unreliable_ordered;

std::vector<RpcProcedure> build() {
    // Order is the wire id: append new procedures at the end.
    std::vector<RpcProcedure> t = {
        {"_srv_hello", S, R, {A::record}},
        {"_srv_char_create", S, R, {A::text, A::record}},
        {"_srv_char_delete", S, R, {A::text}},
        {"_srv_play", S, R, {A::text}},
        {"_srv_save", S, R, {A::record, A::flag}},
        {"_srv_request", S, R, {A::integer, A::text, A::record}},
        {"_srv_enter", S, R, {}},
        {"_srv_info", S, R, {A::record}},
        {"_srv_pos", S, R, {A::tile, A::text, A::flag}},
        {"_srv_attack", S, R, {}},
        {"_srv_chat", S, R, {A::text}},
        {"_srv_pm", S, R, {A::text, A::text}},
        {"_srv_gchat", S, R, {A::text}},
        {"_srv_pstat", S, U, {A::number, A::number, A::number, A::number}},
        {"_srv_node_hit", S, R, {A::tile}},
        {"_srv_loot", S, R, {A::tile, A::list}},
        {"_srv_pvp", S, R, {A::integer, A::text, A::record}},
        {"_srv_mon_hit", S, R, {A::integer, A::number, A::list}},
        {"_srv_skill", S, R, {A::text}},
        {"_srv_potion", S, R, {A::integer}},

        {"_cl_welcome", C, R, {A::flag, A::text}},
        {"_cl_roster", C, R, {A::record}},
        {"_cl_upsert", C, R, {A::integer, A::record}},
        {"_cl_left", C, R, {A::integer}},
        {"_cl_pos", C, R, {A::integer, A::tile, A::text, A::flag}},
        {"_cl_attack", C, R, {A::integer}},
        {"_cl_chat", C, R, {A::integer, A::text, A::text}},
        {"_cl_chat_ch", C, R, {A::text, A::text, A::text, A::text}},
        {"_cl_chars", C, R, {A::list}},
        {"_cl_play", C, R, {A::flag, A::text, A::record, A::record}},
        {"_cl_reply", C, R, {A::integer, A::flag, A::text, A::record}},
        {"_cl_notice", C, R, {A::text}},
        {"_cl_kicked", C, R, {A::text}},
        {"_cl_correct", C, R, {A::tile}},
        {"_cl_force_save", C, R, {A::text, A::record}},
        {"_cl_pvp_state", C, R, {A::flag, A::integer}},
        {"_cl_pvp", C, R, {A::integer, A::text, A::record}},
        {"_cl_snapshot", C, R, {A::list, A::list}},
        {"_cl_node", C, R, {A::text, A::record}},
        {"_cl_loot", C, R, {A::tile, A::list}},
        {"_cl_guild", C, R, {A::record}},
        {"_cl_guild_invite", C, R, {A::text, A::text}},
        {"_cl_trade", C, R, {A::record}},
        {"_cl_pstat", C, U, {A::integer, A::number, A::number, A::number, A::number}},
        {"_cl_batch", C, R, {A::int32_list, A::int32_list, A::int32_list, A::list}},
        {"_cl_mons", C, R, {A::list}},
        {"_cl_mon_spawn", C, R, {A::list}},
        {"_cl_mon_move", C, U, {A::integer, A::tile, A::text}},
        {"_cl_mon_attack", C, R, {A::integer, A::tile}},
        {"_cl_mon_hp", C, R, {A::integer, A::number, A::integer, A::number}},
        {"_cl_mon_die", C, R, {A::integer, A::integer}},
        {"_cl_hurt", C, R,
         {A::number, A::text, A::integer, A::text, A::number, A::number, A::flag, A::text}},
        {"_cl_stat", C, R, {A::number, A::number, A::number, A::number}},
        {"_cl_reward", C, R, {A::text, A::integer, A::integer, A::list, A::tile, A::flag}},
    };
    if (t.size() > 256) throw std::logic_error("procedure ids are one byte");
    for (size_t i = 0; i < t.size(); ++i) {
        t[i].index = static_cast<uint8_t>(i);
        const std::string_view prefix = t[i].dir == S ? "_srv_" : "_cl_";
        if (t[i].name.substr(0, prefix.size()) != prefix) throw std::logic_error("procedure prefix");
    }
    return t;
}

}  // namespace

const std::vector<RpcProcedure>& RpcCatalogue::all() {
    static const std::vector<RpcProcedure> table = build();
    return table;
}

const RpcProcedure* RpcCatalogue::find(std::string_view name) {
    for (const auto& p : all())
        if (p.name == name) return &p;
    return nullptr;
}

const RpcProcedure* RpcCatalogue::at(size_t index) {
    const auto& t = all();
    return index < t.size() ? &t[index] : nullptr;
}

size_t RpcCatalogue::size() { return all().size(); }

}  // namespace tavri
