/*
 * Finds characters by their first bytes: bytes of the form 10xxxxxx continue a character, so
 * counting skips them and a cut falls before another byte.
 */
#include "engine/core/utf8_text.hpp"

namespace engine {

std::string utf8_prefix(std::string_view s, size_t chars) {
    size_t i = 0, n = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == chars) break;
            ++n;
        }
        ++i;
    }
    return std::string(s.substr(0, i));
}

size_t utf8_length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace engine
