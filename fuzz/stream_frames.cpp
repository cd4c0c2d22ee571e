// Any bytes as a decrypted stream, fed in uneven pieces: framing and the
// procedure decoder behind it must never crash, and no message may exceed
// the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/msgpack_check.hpp"
#include "net/rpc_codec.hpp"
#include "net/stream_framer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t limit = 4096;
    tavri::StreamFramer framer(limit);
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    size_t piece = size ? (data[0] % 17) + 1 : 1;
    std::string msg;
    while (at < in.size()) {
        framer.feed(in.substr(at, piece));
        at += piece;
        piece = piece % 13 + 1;
        for (tavri::StreamFramer::Next n; (n = framer.next(msg)) != tavri::StreamFramer::Next::none;) {
            if (n != tavri::StreamFramer::Next::message) continue;
            if (msg.size() > limit) std::abort();
            tavri::RpcCodec::decode(msg, limit);
            tavri::MsgpackCheck::check(msg, 32);
        }
    }
    return 0;
}
