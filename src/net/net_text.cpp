/*
 * Turns JSON arguments into tiles and peer ids, with a fallback value for a wrong shape, and
 * writes 32-bit numbers as four bytes, highest first, and reads them back.
 */
#include "net/net_text.hpp"

#include <limits>

#include "core/player_text.hpp"

namespace tavri::net_text {

engine::Json tile_json(Tile t) { return engine::Json::array({t.x, t.y}); }

Tile tile_from(const engine::Json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) return NO_TILE;
    return Tile{static_cast<int32_t>(v[0].get<int64_t>()), static_cast<int32_t>(v[1].get<int64_t>())};
}

int peer_from(const engine::Json& v) {
    if (!v.is_number_integer()) return 0;
    // Unsigned values are checked apart: 2^64 - 1 read as a signed number would become -1 and pass
    // the range check below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        return u <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : 0;
    }
    const auto x = v.get<int64_t>();
    return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max() ? static_cast<int>(x) : 0;
}

// Appends to what `out` already holds: 258 adds the bytes 0, 0, 1, 2.
void put_u32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t get_u32(const char* p) {
    // Read as unsigned, so that a byte of 0xff widens to 255 and not to -1. Four bytes must be
    // readable at p.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | uint32_t(u[3]);
}

// A LAN host's cleaning of chat and private texts: one line, trimmed, at most
// 160 characters, and no markup of the sender's.
std::string lan_clean(std::string_view text) {
    constexpr size_t LAN_TEXT_MAX = 160;
    return PlayerText::chat(text, LAN_TEXT_MAX);
}

}  // namespace tavri::net_text
