/*
 * Reads one value per turn of a loop and keeps the containers still open on an explicit stack.
 * Each turn charges the value to its parent, decodes the head byte, checks that the payload fits
 * in the input, then either opens a container or closes those now full. The first broken rule ends
 * the walk with its own result.
 */
#include "net/msgpack_check.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavri {

namespace {

// Highest byte first: 01 2c gives 300. The caller must have checked that n bytes are there, and n
// may not exceed 8.
uint64_t read_be(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

struct Frame {
    uint64_t left;  // items still to read (a map counts keys and values)
    bool map;
    // Flips with each item of a map and starts true, since a key comes first; arrays ignore it.
    bool next_is_key;
};

}  // namespace

bool MsgpackCheck::valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) { ++i; continue; }
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // Checked before the loop below, which would otherwise read past the end on a sequence cut
        // short.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The smallest code point that needs each length, which refuses overlong forms: c0 80
        // decodes to 0, below 0x80. Surrogates and values above 0x10ffff are refused too.
        static constexpr uint32_t min_for_len[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

MsgpackCheck::Result MsgpackCheck::check(std::string_view bytes, size_t max_depth) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    std::vector<Frame> stack;
    bool top_done = false;

    while (!top_done) {
        if (i >= n) return Result::malformed;
        bool is_key = false;
        if (!stack.empty()) {
            Frame& f = stack.back();
            is_key = f.map && f.next_is_key;
            if (f.map) f.next_is_key = !f.next_is_key;
            // Charged before the value is read, so a parent may stand at 0 while its last child is
            // still open; it is popped only once that child closes.
            --f.left;
        }
        const unsigned c = p[i++];
        // Measured from the byte after the head. i never passes n, so the subtraction cannot wrap.
        auto need = [&](size_t k) { return n - i >= k; };
        uint64_t str_len = 0;
        bool is_str = false;
        uint64_t container = 0;
        bool container_map = false, is_container = false;

        // The ranges are tested in rising order, so each branch below needs only its upper bound.
        if (c <= 0x7f || c >= 0xe0) {
            // fixints
        } else if (c <= 0x8f) {
            is_container = true; container_map = true; container = c & 0x0f;
        } else if (c <= 0x9f) {
            is_container = true; container = c & 0x0f;
        } else if (c <= 0xbf) {
            is_str = true; str_len = c & 0x1f;
        } else {
            switch (c) {
            case 0xc0: case 0xc2: case 0xc3: break;
            case 0xca: {
                if (!need(4)) return Result::malformed;
                uint32_t bits = static_cast<uint32_t>(read_be(p + i, 4));
                float f;
                std::memcpy(&f, &bits, 4);
                if (!std::isfinite(f)) return Result::non_finite;
                i += 4;
                break;
            }
            case 0xcb: {
                if (!need(8)) return Result::malformed;
                uint64_t bits = read_be(p + i, 8);
                double d;
                std::memcpy(&d, &bits, 8);
                if (!std::isfinite(d)) return Result::non_finite;
                i += 8;
                break;
            }
            case 0xcc: case 0xd0: if (!need(1)) return Result::malformed; i += 1; break;
            case 0xcd: case 0xd1: if (!need(2)) return Result::malformed; i += 2; break;
            case 0xce: case 0xd2: if (!need(4)) return Result::malformed; i += 4; break;
            case 0xcf: case 0xd3: if (!need(8)) return Result::malformed; i += 8; break;
            case 0xd9: if (!need(1)) return Result::malformed; is_str = true; str_len = read_be(p + i, 1); i += 1; break;
            case 0xda: if (!need(2)) return Result::malformed; is_str = true; str_len = read_be(p + i, 2); i += 2; break;
            case 0xdb: if (!need(4)) return Result::malformed; is_str = true; str_len = read_be(p + i, 4); i += 4; break;
            case 0xdc: if (!need(2)) return Result::malformed; is_container = true; container = read_be(p + i, 2); i += 2; break;
            case 0xdd: if (!need(4)) return Result::malformed; is_container = true; container = read_be(p + i, 4); i += 4; break;
            case 0xde: if (!need(2)) return Result::malformed; is_container = true; container_map = true; container = read_be(p + i, 2); i += 2; break;
            case 0xdf: if (!need(4)) return Result::malformed; is_container = true; container_map = true; container = read_be(p + i, 4); i += 4; break;
            default: return Result::malformed;  // binary, extensions, 0xc1
            }
        }
        // Tested once the head is known, and before a container used as a key could be opened.
        if (is_key && !is_str) return Result::malformed;
        if (is_str) {
            if (n - i < str_len) return Result::malformed;
            if (!valid_utf8(std::string_view(bytes.data() + i, static_cast<size_t>(str_len)))) return Result::bad_utf8;
            i += static_cast<size_t>(str_len);
        }
        if (is_container) {
            // Lengths have at most 32 bits, so doubling them in 64 cannot overflow.
            const uint64_t items = container_map ? container * 2 : container;
            // Every item needs at least one byte: refuse counts the input cannot hold.
            if (items > n - i) return Result::malformed;
            // An empty container gets no frame and counts as a finished value, so it adds no
            // depth: with max_depth 1, 91 90 passes and 91 91 05 is too deep.
            if (items > 0) {
                if (stack.size() + 1 > max_depth) return Result::too_deep;
                stack.push_back({items, container_map, true});
                // The container is not finished yet, so the closing step below must wait for its
                // items.
                continue;
            }
        }
        while (!stack.empty() && stack.back().left == 0) stack.pop_back();
        // One value can close several containers: in 91 91 05 the 5 empties the inner array, both
        // frames go, and the walk ends.
        if (stack.empty()) top_done = true;
    }
    // Bytes left after the one value make the input malformed, as in 05 05.
    return i == n ? Result::ok : Result::malformed;
}

}  // namespace tavri
