#include <gtest/gtest.h>

#include "engine/core/ascii_text.hpp"

namespace {

TEST(AsciiText, LowerTouchesOnlyAsciiCapitals) {
    EXPECT_EQ(engine::ascii_lower("Bot Satu_9"), "bot satu_9");
    EXPECT_EQ(engine::ascii_lower("ABCDEF"), "abcdef");
    // Bytes of other scripts pass unchanged, so names in them still compare byte for byte.
    EXPECT_EQ(engine::ascii_lower("\xC3\x84pfel \xE0\xB8\x81"), "\xC3\x84pfel \xE0\xB8\x81");
    EXPECT_EQ(engine::ascii_lower(std::string_view("A\0B", 3)), std::string("a\0b", 3));
    EXPECT_EQ(engine::ascii_lower(""), "");
}

TEST(AsciiText, TrimDropsOuterBlanksOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  rana \t", "rana"}, {"\r\n\v\fx y\f", "x y"}, {"   ", ""}, {"", ""}, {"a", "a"}, {"\xC2\xA0z", "\xC2\xA0z"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::trim_blanks(c.in), c.out) << c.in;
}

}  // namespace
