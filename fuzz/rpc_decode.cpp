// Any bytes as one procedure message: decoding must never crash, and what
// decodes must encode back to a message that decodes the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/rpc_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tavri::RpcCodec;
    const std::string_view msg(reinterpret_cast<const char*>(data), size);
    const RpcCodec::Decoded d = RpcCodec::decode(msg, 64 * 1024);
    if (d.status != RpcCodec::Status::ok) return 0;
    const std::string again = RpcCodec::encode(*d.proc, d.args);
    if (again.empty()) std::abort();
    const RpcCodec::Decoded e = RpcCodec::decode(again, 64 * 1024);
    if (e.status != RpcCodec::Status::ok || e.proc != d.proc || e.args != d.args) std::abort();
    return 0;
}
