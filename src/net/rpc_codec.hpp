#pragma once
// Remote procedure calls to and from bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <utility>

#include "engine/core/json.hpp"

#include "net/rpc_catalogue.hpp"

namespace tavri {

// Turns one procedure call into a message and back. A message is the kind
// byte WIRE_RPC, the procedure's one-byte id and its arguments as one
// MessagePack array. Decoding checks size, structure, nesting, UTF-8, finite
// numbers, the procedure id and every argument's type against the catalogue;
// it never throws and never trusts a length it has not seen bytes for.
class RpcCodec {
public:
    using Json = engine::Json;

    static constexpr uint8_t WIRE_RPC = 0x01;
    static constexpr size_t MAX_DEPTH = 32;

    enum class Status { ok, too_large, malformed, unknown, bad_args };

    struct Decoded {
        Status status = Status::malformed;
        const RpcProcedure* proc = nullptr;
        Json args;
    };

    // Empty when args do not match the procedure (a bug on our own side).
    static std::string encode(const RpcProcedure& proc, const Json& args);
    // The message of a procedure whose arguments are a whole number and a record, packed
    // straight from them: the same bytes as encode() of the two, without copying the record
    // into an argument list. Empty when the procedure takes other arguments.
    static std::string encode_id_record(const RpcProcedure& proc, int64_t id, const Json& record);
    // The message of a procedure whose one argument is a record of records keyed by player
    // id, in the order given: the bytes encode() makes of that record built from copies.
    static std::string encode_keyed_records(const RpcProcedure& proc, std::span<const std::pair<int, const Json*>> records);
    // The same two from records already packed (each a whole packed record): the bytes are
    // laid in as they are, and the message is checked as a whole as encode() checks it.
    static std::string encode_id_packed(const RpcProcedure& proc, int64_t id, std::string_view record);
    static std::string encode_keyed_packed(const RpcProcedure& proc, std::span<const std::pair<int, std::string_view>> records);
    // encode_id_packed() laid at the end of `out`, where thousands of messages gather;
    // false, with `out` as it was, when it would be empty.
    static bool append_id_packed(std::string& out, const RpcProcedure& proc, int64_t id, std::string_view record);
    // The message of a procedure whose arguments are already packed and checked.
    static std::string frame(const RpcProcedure& proc, std::string_view packed_args);
    // What frame() lays before the arguments.
    static std::string head(const RpcProcedure& proc);
    static Decoded decode(std::string_view message, size_t max_size);
    static bool matches(RpcArg type, const Json& value);
    static bool args_match(const RpcProcedure& proc, const Json& args);

private:
    // The message header, then `pack_args` writes the arguments after it; empty when they
    // would not pass the receiver's check.
    template <class PackArgs>
    static std::string packed_in_place(const RpcProcedure& proc, PackArgs pack_args);
};

}  // namespace tavri
