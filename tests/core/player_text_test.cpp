// The one cleaning of a text a player typed: one line, trimmed, cut by characters, and
// markup escaped for chat.
#include <gtest/gtest.h>

#include "core/player_text.hpp"

namespace tavri {
namespace {

TEST(PlayerText, OneLineTrimmedAndCutByCharacters) {
    struct Case {
        const char* raw;
        size_t max;
        const char* line;
        const char* chat;
    } cases[] = {
        {"  halo semua  ", 160, "halo semua", "halo semua"},
        {"baris\nkedua\r\nketiga\tempat", 160, "baris kedua  ketiga empat", "baris kedua  ketiga empat"},
        {"\n\t \r", 160, "", ""},
        {"[b]tebal[/b]", 160, "[b]tebal[/b]", "[lb]b]tebal[lb]/b]"},
        {"abcdef", 3, "abc", "abc"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9x", 2, "\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9"},  // letters, not bytes
        {"   ab", 2, "ab", "ab"},  // trimmed before it is cut
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerText::line(c.raw, c.max), c.line) << '"' << c.raw << '"';
        EXPECT_EQ(PlayerText::chat(c.raw, c.max), c.chat) << '"' << c.raw << '"';
    }
}

}  // namespace
}  // namespace tavri
