#pragma once
// The table of every remote procedure of the game.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavri {

enum class RpcDir : uint8_t { to_authority, to_client };
enum class RpcDelivery : uint8_t { reliable, unreliable_ordered };
// Argument types as they travel. tile is [x, y] of 32-bit whole numbers;
// int32_list a list of 32-bit whole numbers (the packed batch lists).
enum class RpcArg : uint8_t { integer, number, text, flag, tile, record, list, int32_list };

// The processes a procedure may run on, as bits.
enum RpcModes : uint8_t { RPC_LAN_HOST = 1, RPC_SERVER = 2, RPC_CLIENT = 4, RPC_AUTHORITY = RPC_LAN_HOST | RPC_SERVER };

// Whether the caller must be in the roster: never, only on a LAN host (the
// dedicated server puts callers in the roster by that very procedure), or always.
enum class RpcRoster : uint8_t { none, on_lan_host, always };

// One argument: its name (what receivers read) and its type.
struct RpcParam {
    std::string_view name;
    RpcArg type;
};

// One procedure: its name, who may send it, how it travels, where it runs,
// the roster rule and its arguments.
struct RpcProcedure {
    std::string_view name;
    RpcDir dir;
    RpcDelivery delivery;
    uint8_t modes;
    RpcRoster roster;
    std::vector<RpcParam> args;
    uint8_t index = 0;  // position in the catalogue; the wire id
};

// Every procedure both ends know, by name and by wire id. The one description
// here drives encoding, decoding, the routing rules and the named fields, so
// the two ends cannot drift.
class RpcCatalogue {
public:
    static const RpcProcedure* find(std::string_view name);
    static const RpcProcedure* at(size_t index);
    static size_t size();
    static const std::vector<RpcProcedure>& all();
};

}  // namespace tavri
