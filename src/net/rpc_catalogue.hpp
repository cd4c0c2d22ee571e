#pragma once
// The table of every remote procedure of the game.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tavri {

enum class RpcDir : uint8_t { to_authority, to_client };
enum class RpcDelivery : uint8_t { reliable, unreliable_ordered };
// Argument types as they travel. tile is [x, y] of 32-bit whole numbers;
// int32_list a list of 32-bit whole numbers (the packed batch lists).
enum class RpcArg : uint8_t { integer, number, text, flag, tile, record, list, int32_list };

// One procedure: its name, who may send it, how it travels and its arguments.
struct RpcProcedure {
    std::string_view name;
    RpcDir dir;
    RpcDelivery delivery;
    std::vector<RpcArg> args;
    uint8_t index = 0;  // position in the catalogue; the wire id
};

// Every procedure both ends know, by name and by wire id. The one description
// here drives encoding, decoding and the checks, so the two ends cannot drift.
class RpcCatalogue {
public:
    static const RpcProcedure* find(std::string_view name);
    static const RpcProcedure* at(size_t index);
    static size_t size();
    static const std::vector<RpcProcedure>& all();
};

}  // namespace tavri
