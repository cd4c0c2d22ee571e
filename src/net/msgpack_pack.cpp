#include "net/msgpack_pack.hpp"

#include <limits>

namespace tavri {

namespace {

void put_big_endian(std::string& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

void MsgpackPack::put_int(std::string& out, int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    if (v >= 0) {
        if (v < 128) out.push_back(static_cast<char>(v));
        else if (v <= 0xff) out.push_back('\xcc'), put_big_endian(out, u, 1);
        else if (v <= 0xffff) out.push_back('\xcd'), put_big_endian(out, u, 2);
        else if (v <= 0xffffffffLL) out.push_back('\xce'), put_big_endian(out, u, 4);
        else out.push_back('\xcf'), put_big_endian(out, u, 8);
    } else {
        if (v >= -32) out.push_back(static_cast<char>(static_cast<int8_t>(v)));
        else if (v >= std::numeric_limits<int8_t>::min()) out.push_back('\xd0'), put_big_endian(out, u, 1);
        else if (v >= std::numeric_limits<int16_t>::min()) out.push_back('\xd1'), put_big_endian(out, u, 2);
        else if (v >= std::numeric_limits<int32_t>::min()) out.push_back('\xd2'), put_big_endian(out, u, 4);
        else out.push_back('\xd3'), put_big_endian(out, u, 8);
    }
}

void MsgpackPack::put_array_head(std::string& out, size_t n) {
    if (n <= 15) out.push_back(static_cast<char>(0x90 | n));
    else if (n <= 0xffff) out.push_back('\xdc'), put_big_endian(out, n, 2);
    else out.push_back('\xdd'), put_big_endian(out, n, 4);
}

void MsgpackPack::put_map_head(std::string& out, size_t n) {
    if (n <= 15) out.push_back(static_cast<char>(0x80 | n));
    else if (n <= 0xffff) out.push_back('\xde'), put_big_endian(out, n, 2);
    else out.push_back('\xdf'), put_big_endian(out, n, 4);
}

void MsgpackPack::put_str(std::string& out, std::string_view s) {
    const size_t n = s.size();
    if (n <= 31) out.push_back(static_cast<char>(0xa0 | n));
    else if (n <= 0xff) out.push_back('\xd9'), put_big_endian(out, n, 1);
    else if (n <= 0xffff) out.push_back('\xda'), put_big_endian(out, n, 2);
    else out.push_back('\xdb'), put_big_endian(out, n, 4);
    out.append(s);
}

}  // namespace tavri
