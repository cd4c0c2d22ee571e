#include "net/msgpack_pack.hpp"

#include <bit>
#include <limits>

namespace tavri {

namespace {

// The head byte and then `bytes` of v, highest first, in one append: a byte at a time
// each push checked the room left, and whole lists are packed this way.
void put_big_endian(std::string& out, char head, uint64_t v, int bytes) {
    char b[9];
    b[0] = head;
    for (int i = 0; i < bytes; ++i) b[1 + i] = static_cast<char>((v >> (8 * (bytes - 1 - i))) & 0xff);
    out.append(b, static_cast<size_t>(bytes) + 1);
}

}  // namespace

void MsgpackPack::put_int(std::string& out, int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    if (v >= 0) {
        if (v < 128) out.push_back(static_cast<char>(v));
        else if (v <= 0xff) put_big_endian(out, '\xcc', u, 1);
        else if (v <= 0xffff) put_big_endian(out, '\xcd', u, 2);
        else if (v <= 0xffffffffLL) put_big_endian(out, '\xce', u, 4);
        else put_big_endian(out, '\xcf', u, 8);
    } else {
        if (v >= -32) out.push_back(static_cast<char>(static_cast<int8_t>(v)));
        else if (v >= std::numeric_limits<int8_t>::min()) put_big_endian(out, '\xd0', u, 1);
        else if (v >= std::numeric_limits<int16_t>::min()) put_big_endian(out, '\xd1', u, 2);
        else if (v >= std::numeric_limits<int32_t>::min()) put_big_endian(out, '\xd2', u, 4);
        else put_big_endian(out, '\xd3', u, 8);
    }
}

void MsgpackPack::put_float(std::string& out, double v) {
    // NaN compares unequal to itself and infinities lie beyond float's range: both go as 64.
    if (v >= double{std::numeric_limits<float>::lowest()} && v <= double{std::numeric_limits<float>::max()} &&
        double{static_cast<float>(v)} == v) {
        put_big_endian(out, '\xca', std::bit_cast<uint32_t>(static_cast<float>(v)), 4);
    } else {
        put_big_endian(out, '\xcb', std::bit_cast<uint64_t>(v), 8);
    }
}

void MsgpackPack::put_array_head(std::string& out, size_t n) {
    if (n <= 15) out.push_back(static_cast<char>(0x90 | n));
    else if (n <= 0xffff) put_big_endian(out, '\xdc', n, 2);
    else put_big_endian(out, '\xdd', n, 4);
}

void MsgpackPack::put_map_head(std::string& out, size_t n) {
    if (n <= 15) out.push_back(static_cast<char>(0x80 | n));
    else if (n <= 0xffff) put_big_endian(out, '\xde', n, 2);
    else put_big_endian(out, '\xdf', n, 4);
}

void MsgpackPack::put_str(std::string& out, std::string_view s) {
    const size_t n = s.size();
    if (n <= 31) out.push_back(static_cast<char>(0xa0 | n));
    else if (n <= 0xff) put_big_endian(out, '\xd9', n, 1);
    else if (n <= 0xffff) put_big_endian(out, '\xda', n, 2);
    else put_big_endian(out, '\xdb', n, 4);
    out.append(s);
}

}  // namespace tavri
