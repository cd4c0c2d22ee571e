// A format text from arbitrary bytes with a fixed mix of arguments: formatting never reads
// past its arguments or misreads a type, whatever the placeholders say.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view fmt(reinterpret_cast<const char*>(data), size);
    static const std::vector<engine::FmtArg> args = {int64_t{-7}, 3.25, std::string("kata"), INT64_MIN, -0.0,
                                                     std::string()};
    engine::format(fmt, {});
    engine::format(fmt, args);
    return 0;
}
