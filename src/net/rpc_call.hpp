#pragma once
// One checked procedure call as its receiver sees it.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

#include "net/rpc_catalogue.hpp"
#include "net/tile.hpp"

namespace tavri {

// A call whose arguments already match the catalogue, read by their names.
// The getters convert without failing because the types were checked; asking
// for a name the procedure lacks is our own bug and throws.
struct RpcCall {
    using Json = engine::Json;

    const RpcProcedure& proc;
    int caller = 0;   // the transport's peer id: the only identity a call has
    Json args;        // name -> value

    const Json& at(std::string_view name) const;
    int64_t whole(std::string_view name) const;
    double real(std::string_view name) const;
    std::string text(std::string_view name) const;
    bool flag(std::string_view name) const;
    Tile tile(std::string_view name) const;
    // A whole number as a peer id; 0 when it does not fit.
    int peer(std::string_view name) const;

    // The named record of a checked argument array.
    static Json named(const RpcProcedure& proc, const Json& array);
};

}  // namespace tavri
