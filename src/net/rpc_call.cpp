/*
 * Gives receivers a call's arguments by name: named() turns the positional array from the wire
 * into an object keyed by the catalogue's argument names, and the typed getters go through at(),
 * which throws std::logic_error for a name that object lacks.
 */
#include "net/rpc_call.hpp"

#include <stdexcept>

#include "net/net_text.hpp"

namespace tavri {

const RpcCall::Json& RpcCall::at(std::string_view name) const {
    const auto it = args.find(name);
    if (it == args.end()) throw std::logic_error(std::string(proc.name) + " has no argument " + std::string(name));
    return *it;
}

int64_t RpcCall::whole(std::string_view name) const {
    const Json& v = at(name);
    return v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>();
}

double RpcCall::real(std::string_view name) const { return at(name).get<double>(); }
std::string RpcCall::text(std::string_view name) const { return at(name).get<std::string>(); }
bool RpcCall::flag(std::string_view name) const { return at(name).get<bool>(); }
Tile RpcCall::tile(std::string_view name) const { return net_text::tile_from(at(name)); }
int RpcCall::peer(std::string_view name) const { return net_text::peer_from(at(name)); }

// Pairs names and values by position, so [7] for _cl_left becomes {"id": 7}. It stops at the
// shorter of the two lists: surplus values are dropped and missing ones get no key.
RpcCall::Json RpcCall::named(const RpcProcedure& proc, const Json& array) {
    Json out = Json::object();
    for (size_t i = 0; i < proc.args.size() && i < array.size(); ++i) out[std::string(proc.args[i].name)] = array[i];
    return out;
}

}  // namespace tavri
