// Any bytes through the MessagePack check: whatever it accepts, the decoder
// must read without fault, and writing that value back must pass the check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

#include "net/msgpack_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tavri::MsgpackCheck;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    if (MsgpackCheck::check(in, 32) != MsgpackCheck::Result::ok) return 0;
    const auto value = engine::Json::from_msgpack(in.begin(), in.end(), true, false);
    if (value.is_discarded()) std::abort();
    const std::vector<uint8_t> again = engine::Json::to_msgpack(value);
    const std::string_view back(reinterpret_cast<const char*>(again.data()), again.size());
    if (MsgpackCheck::check(back, 32) != MsgpackCheck::Result::ok) std::abort();
    return 0;
}
