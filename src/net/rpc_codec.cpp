/*
 * Packs procedure calls into messages and reads them back, holding both directions to the same
 * type and structure checks. Sending goes through encode(), which packs a whole argument list, or
 * through the id-and-record and keyed-record variants, which write the MessagePack array heads
 * themselves and lay packed records in between. Whichever way a message is built, its body passes
 * MsgpackCheck before it is returned, except in frame(), whose caller must have checked it.
 * decode() runs the steps in reverse and reports the first one that fails as a Status.
 */
#include "net/rpc_codec.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "net/msgpack_check.hpp"
#include "net/msgpack_pack.hpp"

namespace tavri {

namespace {

// The library holds integers as signed or unsigned, and an unsigned value is compared as such so
// that a huge one cannot turn negative first. 2147483647 passes, 2147483648 does not, and a float
// such as 1.0 is refused.
bool is_int32(const engine::Json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (v.is_number_integer()) {
        const int64_t x = v.get<int64_t>();
        return x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

}  // namespace

bool RpcCodec::matches(RpcArg type, const Json& v) {
    switch (type) {
    case RpcArg::integer:
        // Values above the int64_t maximum are refused because RpcCall::whole() casts to int64_t,
        // where 2^63 would come out negative.
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        return v.is_number_integer();
    case RpcArg::number:
        // Whole numbers are accepted too, so a sender may pack 5 for 5.0; NaN and the infinities
        // are not.
        return v.is_number() && (!v.is_number_float() || std::isfinite(v.get<double>()));
    case RpcArg::text: return v.is_string();
    case RpcArg::flag: return v.is_boolean();
    case RpcArg::tile: return v.is_array() && v.size() == 2 && is_int32(v[0]) && is_int32(v[1]);
    case RpcArg::record: return v.is_object();
    case RpcArg::list: return v.is_array();
    case RpcArg::int32_list:
        if (!v.is_array()) return false;
        for (const auto& e : v)
            if (!is_int32(e)) return false;
        return true;
    }
    return false;
}

// The count must be exact, with no optional arguments; this is what lets RpcCall::named() give
// every declared name a value.
bool RpcCodec::args_match(const RpcProcedure& proc, const Json& args) {
    if (!args.is_array() || args.size() != proc.args.size()) return false;
    for (size_t i = 0; i < proc.args.size(); ++i)
        if (!matches(proc.args[i].type, args[i])) return false;
    return true;
}

// pack_args must append exactly one array and leave the two header bytes alone, since the check
// starts right after them.
template <class PackArgs>
std::string RpcCodec::packed_in_place(const RpcProcedure& proc, PackArgs pack_args) {
    std::string out = head(proc);
    pack_args(out);
    // As encode(): nothing the other end would refuse to read.
    if (MsgpackCheck::check(std::string_view(out).substr(2), MAX_DEPTH) != MsgpackCheck::Result::ok) return {};
    return out;
}

std::string RpcCodec::encode(const RpcProcedure& proc, const Json& args) {
    if (!args_match(proc, args)) return {};
    std::vector<uint8_t> packed = Json::to_msgpack(args);
    const std::string_view body(reinterpret_cast<const char*>(packed.data()), packed.size());
    // Nested records may still hold NaN, bad UTF-8 or too much depth: refuse to
    // send what the other end would refuse to read.
    if (MsgpackCheck::check(body, MAX_DEPTH) != MsgpackCheck::Result::ok) return {};
    return frame(proc, body);
}

namespace {

bool takes_id_and_record(const RpcProcedure& proc) {
    return proc.args.size() == 2 && proc.args[0].type == RpcArg::integer && proc.args[1].type == RpcArg::record;
}

bool takes_one_record(const RpcProcedure& proc) { return proc.args.size() == 1 && proc.args[0].type == RpcArg::record; }

// Whether packed bytes begin a map, as a record's do.
bool packed_map(std::string_view b) {
    if (b.empty()) return false;
    const auto c = static_cast<uint8_t>(b[0]);
    // MessagePack maps begin with 0x80 to 0x8f for up to 15 entries, or with 0xde or 0xdf for
    // longer ones. So 0x83, a map of three, gives 0x80 under the mask. Only this first byte is
    // looked at; the rest is left to MsgpackCheck.
    return (c & 0xf0) == 0x80 || c == 0xde || c == 0xdf;
}

}  // namespace

std::string RpcCodec::encode_id_record(const RpcProcedure& proc, int64_t id, const Json& record) {
    if (!record.is_object()) return {};
    std::string packed;
    Json::to_msgpack(record, packed);
    return encode_id_packed(proc, id, packed);
}

std::string RpcCodec::encode_id_packed(const RpcProcedure& proc, int64_t id, std::string_view record) {
    std::string out;
    append_id_packed(out, proc, id, record);
    return out;
}

bool RpcCodec::append_id_packed(std::string& out, const RpcProcedure& proc, int64_t id, std::string_view record) {
    if (!takes_id_and_record(proc) || !packed_map(record)) return false;
    // Marks where this message starts, so that a refused one can be cut off without touching those
    // gathered before it. For the same reason the check below begins at args_at and not at byte 2.
    const size_t at = out.size();
    out += head(proc);
    const size_t args_at = out.size();
    // The count must equal the values written after it: the id and the record.
    MsgpackPack::put_array_head(out, 2);
    MsgpackPack::put_int(out, id);
    out += record;
    // As encode(): nothing the other end would refuse to read.
    if (MsgpackCheck::check(std::string_view(out).substr(args_at), MAX_DEPTH) == MsgpackCheck::Result::ok) return true;
    out.resize(at);
    return false;
}

std::string RpcCodec::encode_keyed_records(const RpcProcedure& proc, std::span<const std::pair<int, const Json*>> records) {
    // Sized in full before the loop because keyed holds views into these strings; growing the
    // vector later could move them and leave the views dangling.
    std::vector<std::string> packed(records.size());
    std::vector<std::pair<int, std::string_view>> keyed;
    keyed.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        Json::to_msgpack(*records[i].second, packed[i]);
        keyed.emplace_back(records[i].first, packed[i]);
    }
    return encode_keyed_packed(proc, keyed);
}

std::string RpcCodec::encode_keyed_packed(const RpcProcedure& proc, std::span<const std::pair<int, std::string_view>> records) {
    if (!takes_one_record(proc)) return {};
    for (const auto& r : records)
        if (!packed_map(r.second)) return {};
    return packed_in_place(proc, [&](std::string& out) {
        MsgpackPack::put_array_head(out, 1);
        MsgpackPack::put_map_head(out, records.size());
        for (const auto& [id, record] : records) {
            // Map keys are strings, as in a JSON object, so player 12 is written under "12".
            MsgpackPack::put_str(out, std::to_string(id));
            out += record;
        }
    });
}

std::string RpcCodec::head(const RpcProcedure& proc) {
    // Built from a list of two characters, so an id of 0 is kept as a real byte and does not end
    // the string.
    return {static_cast<char>(WIRE_RPC), static_cast<char>(proc.index)};
}

std::string RpcCodec::frame(const RpcProcedure& proc, std::string_view packed_args) {
    std::string out = head(proc);
    out.append(packed_args);
    return out;
}

// The status starts as malformed, so a plain return reports that. proc is set before the body is
// examined, so a malformed or bad_args result may still name its procedure; only Status::ok means
// the arguments can be used.
RpcCodec::Decoded RpcCodec::decode(std::string_view message, size_t max_size) {
    Decoded d;
    if (message.size() > max_size) { d.status = Status::too_large; return d; }
    // Three bytes are the least a call can have: kind, id and an empty array, as in 01 09 90 for
    // _srv_attack.
    if (message.size() < 3 || static_cast<uint8_t>(message[0]) != WIRE_RPC) return d;
    d.proc = RpcCatalogue::at(static_cast<uint8_t>(message[1]));
    if (!d.proc) { d.status = Status::unknown; return d; }
    const std::string_view body = message.substr(2);
    if (MsgpackCheck::check(body, MAX_DEPTH) != MsgpackCheck::Result::ok) return d;
    // The two flags ask the parser to consume the whole input and to return a discarded value
    // instead of throwing.
    d.args = Json::from_msgpack(body.begin(), body.end(), true, false);
    if (d.args.is_discarded()) { d.args = Json(); return d; }
    if (!args_match(*d.proc, d.args)) { d.status = Status::bad_args; return d; }
    d.status = Status::ok;
    return d;
}

}  // namespace tavri
