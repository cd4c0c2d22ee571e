/*
 * Builds the table of procedures once, on first use, and looks rows up in it by name or by wire
 * id. build() lists the rows, numbers them by position and throws std::logic_error if a row breaks
 * the table's own rules. Every lookup goes through all(), so the codec, the router and RpcCall
 * work from the same rows. The rows never move or change after that, so pointers and references to
 * them stay valid while the program runs.
 */
#include "net/rpc_catalogue.hpp"

#include <stdexcept>

namespace tavri {

namespace {

using A = RpcArg;
// The short names keep each row of the table narrow. S is also used by the checks after the table,
// where it decides which name prefix and which modes a row must have.
constexpr RpcDir S = RpcDir::to_authority;
constexpr RpcDir C = RpcDir::to_client;
constexpr RpcDelivery R = RpcDelivery::reliable;
constexpr RpcDelivery U = RpcDelivery::unreliable_ordered;
using Ros = RpcRoster;
// Mode bits may be combined: AUTH is 1 | 2 = 3, so a row with AUTH runs on a LAN host and on the
// dedicated server, while a row with SERVER alone is turned away on a LAN host as wrong_mode.
constexpr uint8_t LAN_HOST = RPC_LAN_HOST;
constexpr uint8_t SERVER = RPC_SERVER;
constexpr uint8_t AUTH = RPC_AUTHORITY;
constexpr uint8_t CLIENT = RPC_CLIENT;

// Each row gives name, direction, delivery, modes, roster rule and arguments; index is left at its
// default and filled in below. Argument names do not travel, only values by position. Swapping two
// arguments of the same type would therefore still pass args_match(), yet hand each value to the
// receiver under the other's name, so both ends must share the same argument order. The client
// rows ask for no roster, since the router checks there that the caller is peer 1 instead.
std::vector<RpcProcedure> build() {
    // Order is the wire id: append new procedures at the end.
    std::vector<RpcProcedure> t = {
        {"_srv_hello", S, R, LAN_HOST, Ros::none, {{"info", A::record}}},
        {"_srv_char_create", S, R, SERVER, Ros::none, {{"name", A::text}, {"look", A::record}}},
        {"_srv_char_delete", S, R, SERVER, Ros::none, {{"name", A::text}}},
        {"_srv_play", S, R, SERVER, Ros::none, {{"name", A::text}}},
        {"_srv_save", S, R, SERVER, Ros::none, {{"save", A::record}, {"final", A::flag}, {"rev", A::integer}}},
        {"_srv_request", S, R, SERVER, Ros::none, {{"req", A::integer}, {"kind", A::text}, {"args", A::record}}},
        {"_srv_enter", S, R, AUTH, Ros::on_lan_host, {}},
        {"_srv_info", S, R, AUTH, Ros::always, {{"info", A::record}}},
        {"_srv_pos", S, R, AUTH, Ros::always, {{"tile", A::tile}, {"dir", A::text}, {"moving", A::flag}}},
        {"_srv_attack", S, R, AUTH, Ros::always, {}},
        {"_srv_chat", S, R, AUTH, Ros::always, {{"text", A::text}}},
        {"_srv_pm", S, R, AUTH, Ros::always, {{"to_name", A::text}, {"text", A::text}}},
        {"_srv_gchat", S, R, SERVER, Ros::always, {{"text", A::text}}},
        {"_srv_pstat", S, U, LAN_HOST, Ros::always,
         {{"hp", A::number}, {"mp", A::number}, {"hp_max", A::number}, {"mp_max", A::number}}},
        {"_srv_node_hit", S, R, AUTH, Ros::always, {{"cell", A::tile}}},
        {"_srv_loot", S, R, AUTH, Ros::always, {{"tile", A::tile}, {"items", A::list}}},
        {"_srv_pvp", S, R, AUTH, Ros::always, {{"to_id", A::integer}, {"kind", A::text}, {"data", A::record}}},
        {"_srv_mon_hit", S, R, SERVER, Ros::always, {{"mon_id", A::integer}, {"dmg", A::number}, {"splash", A::list}}},
        {"_srv_skill", S, R, SERVER, Ros::always, {{"sid", A::text}}},
        {"_srv_potion", S, R, SERVER, Ros::always, {{"item_id", A::integer}}},

        {"_cl_welcome", C, R, CLIENT, Ros::none, {{"ok", A::flag}, {"msg", A::text}}},
        {"_cl_roster", C, R, CLIENT, Ros::none, {{"players", A::record}}},
        {"_cl_upsert", C, R, CLIENT, Ros::none, {{"id", A::integer}, {"info", A::record}}},
        {"_cl_left", C, R, CLIENT, Ros::none, {{"id", A::integer}}},
        {"_cl_pos", C, R, CLIENT, Ros::none, {{"id", A::integer}, {"tile", A::tile}, {"dir", A::text}, {"moving", A::flag}}},
        {"_cl_attack", C, R, CLIENT, Ros::none, {{"id", A::integer}}},
        {"_cl_chat", C, R, CLIENT, Ros::none, {{"from_id", A::integer}, {"from_name", A::text}, {"text", A::text}}},
        {"_cl_chat_ch", C, R, CLIENT, Ros::none,
         {{"ch", A::text}, {"from_name", A::text}, {"text", A::text}, {"to_name", A::text}}},
        {"_cl_chars", C, R, CLIENT, Ros::none, {{"list", A::list}}},
        {"_cl_play", C, R, CLIENT, Ros::none,
         {{"ok", A::flag}, {"msg", A::text}, {"ch", A::record}, {"save", A::record}, {"rev", A::integer}}},
        {"_cl_reply", C, R, CLIENT, Ros::none, {{"req", A::integer}, {"ok", A::flag}, {"msg", A::text}, {"data", A::record}}},
        {"_cl_notice", C, R, CLIENT, Ros::none, {{"msg", A::text}}},
        {"_cl_kicked", C, R, CLIENT, Ros::none, {{"msg", A::text}}},
        {"_cl_correct", C, R, CLIENT, Ros::none, {{"tile", A::tile}}},
        {"_cl_force_save", C, R, CLIENT, Ros::none, {{"msg", A::text}, {"save", A::record}, {"rev", A::integer}}},
        {"_cl_pvp_state", C, R, CLIENT, Ros::none, {{"on", A::flag}, {"since", A::integer}}},
        {"_cl_pvp", C, R, CLIENT, Ros::none, {{"from_id", A::integer}, {"kind", A::text}, {"data", A::record}}},
        {"_cl_snapshot", C, R, CLIENT, Ros::none, {{"nodes", A::list}, {"loot", A::list}}},
        {"_cl_node", C, R, CLIENT, Ros::none, {{"op", A::text}, {"d", A::record}}},
        {"_cl_loot", C, R, CLIENT, Ros::none, {{"tile", A::tile}, {"items", A::list}}},
        {"_cl_guild", C, R, CLIENT, Ros::none, {{"view", A::record}}},
        {"_cl_guild_invite", C, R, CLIENT, Ros::none, {{"guild_name", A::text}, {"from_name", A::text}}},
        {"_cl_trade", C, R, CLIENT, Ros::none, {{"d", A::record}}},
        {"_cl_pstat", C, U, CLIENT, Ros::none,
         {{"id", A::integer}, {"hp", A::number}, {"mp", A::number}, {"hp_max", A::number}, {"mp_max", A::number}}},
        {"_cl_batch", C, R, CLIENT, Ros::none,
         {{"pos", A::int32_list}, {"st", A::int32_list}, {"mon", A::int32_list}, {"list", A::list}}},
        {"_cl_mons", C, R, CLIENT, Ros::none, {{"list", A::list}}},
        {"_cl_mon_spawn", C, R, CLIENT, Ros::none, {{"e", A::list}}},
        {"_cl_mon_move", C, U, CLIENT, Ros::none, {{"id", A::integer}, {"tile", A::tile}, {"dir", A::text}}},
        {"_cl_mon_attack", C, R, CLIENT, Ros::none, {{"id", A::integer}, {"face", A::tile}}},
        {"_cl_mon_hp", C, R, CLIENT, Ros::none, {{"id", A::integer}, {"hp", A::number}, {"by", A::integer}, {"dmg", A::number}}},
        {"_cl_mon_die", C, R, CLIENT, Ros::none, {{"id", A::integer}, {"by", A::integer}}},
        {"_cl_hurt", C, R, CLIENT, Ros::none,
         {{"dmg", A::number}, {"kind", A::text}, {"from_id", A::integer}, {"elem", A::text}, {"hp", A::number},
          {"mp", A::number}, {"died", A::flag}, {"killer", A::text}}},
        {"_cl_stat", C, R, CLIENT, Ros::none,
         {{"hp", A::number}, {"mp", A::number}, {"hp_max", A::number}, {"mp_max", A::number}}},
        {"_cl_reward", C, R, CLIENT, Ros::none,
         {{"mid", A::text}, {"xp", A::integer}, {"gold", A::integer}, {"got", A::list}, {"tile", A::tile},
          {"animal", A::flag}}},
        // The server's answer to each final save: whether it stored it.
        {"_cl_saved", C, R, CLIENT, Ros::none, {{"ok", A::flag}}},
        // A friend of the played character came into the world (true) or left it.
        {"_cl_friend", C, R, CLIENT, Ros::none, {{"name", A::text}, {"on", A::flag}}},
    };
    // Ids run from 0 to 255, so 256 rows still fit. With one more, the cast below would wrap 256
    // to 0 and two rows would share an id.
    if (t.size() > 256) throw std::logic_error("procedure ids are one byte");
    // Runs over every row before the table is handed out, so a bad row stops the first lookup
    // rather than a later call. The last check refuses a row toward the authority that has the
    // CLIENT bit, a row toward a client that lacks it, and a row with no mode at all. For example,
    // AUTH is 3 and 3 & 4 is 0, which is right for S and wrong for C.
    for (size_t i = 0; i < t.size(); ++i) {
        // The position becomes the id: _srv_hello is 0, _srv_char_create is 1, and _cl_welcome,
        // after the twenty _srv_ rows, is 20. Inserting a row in the middle would shift every id
        // after it.
        t[i].index = static_cast<uint8_t>(i);
        // substr() shortens its count to what the name has, so a name shorter than the prefix
        // compares unequal and is refused here rather than reading past its end.
        const std::string_view prefix = t[i].dir == S ? "_srv_" : "_cl_";
        if (t[i].name.substr(0, prefix.size()) != prefix) throw std::logic_error("procedure prefix");
        // Toward the authority runs only on an authority, toward a client only on a client.
        if ((t[i].dir == S) != ((t[i].modes & CLIENT) == 0) || t[i].modes == 0)
            throw std::logic_error("procedure modes");
    }
    return t;
}

}  // namespace

// A function-local static is initialised once even when several threads arrive together. If
// build() throws, the table stays unbuilt and the next call tries again.
const std::vector<RpcProcedure>& RpcCatalogue::all() {
    static const std::vector<RpcProcedure> table = build();
    return table;
}

// Compares names exactly, row by row, so the cost grows with the table. Received messages avoid
// this search, because decode() uses the id with at().
const RpcProcedure* RpcCatalogue::find(std::string_view name) {
    for (const auto& p : all())
        if (p.name == name) return &p;
    return nullptr;
}

// An index past the end gives null instead of a read outside the table; decode() reports that as
// Status::unknown.
const RpcProcedure* RpcCatalogue::at(size_t index) {
    const auto& t = all();
    return index < t.size() ? &t[index] : nullptr;
}

// The router sizes its slots by this, which is why any row's index can be used there without a
// range check.
size_t RpcCatalogue::size() { return all().size(); }

}  // namespace tavri
