/*
 * Turns raw text into something that fits on one line and unix seconds into a timestamp. The
 * cleaner walks its input one unit at a time, a unit being an ASCII byte or a whole UTF-8
 * sequence, and appends the unit or its escape until the input or the length budget runs out. No
 * state is kept between calls.
 */
#include "server/log_text.hpp"

#include <cstdio>
#include <ctime>

#include "engine/core/clock.hpp"

namespace tavri {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], 0 when invalid.
size_t utf8_len(std::string_view s, size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned min;
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) { n = 2; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { n = 3; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { n = 4; min = 0x10000; }
    else return 0;
    if (i + n > s.size()) return 0;
    // The lead byte keeps 7 - n payload bits. For n = 3 the mask is 0x0F, so E2 82 AC builds up as
    // 0x2, 0x82, 0x20AC.
    unsigned cp = b & (0x3F >> (n - 1));
    for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The minimum refuses overlong forms: C0 AF decodes to 0x2F, below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    // C1 controls and the Unicode line/paragraph separators break lines too.
    if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) return 0;
    return n;
}

}  // namespace

std::string LogText::clean(std::string_view text, size_t max_len) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        std::string piece;
        auto c = static_cast<unsigned char>(text[i]);
        size_t step = 1;
        if (c == '\n') piece = "\\n";
        else if (c == '\r') piece = "\\r";
        else if (c == '\t') piece = "\\t";
        else if (c == '\\') piece = "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            piece = buf;
        } else {
            step = utf8_len(text, i);
            if (step == 0) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                piece = buf;
                step = 1;
            } else {
                piece.assign(text.substr(i, step));
            }
        }
        // A piece goes in whole or not at all, so no escape or sequence is cut. The dots come on
        // top, so the result can reach max_len + 3 bytes.
        if (out.size() + piece.size() > max_len) {
            out += "...";
            break;
        }
        out += piece;
        i += step;
    }
    return out;
}

std::string LogText::local_stamp(int64_t unix_seconds) {
    std::time_t t = static_cast<std::time_t>(unix_seconds + engine::clock().utc_offset_seconds());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return stamp;
}

}  // namespace tavri
