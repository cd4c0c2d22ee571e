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

TEST(AsciiText, NaturalOrderIgnoresCaseAndReadsDigitRunsAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    } cases[] = {
        {"x2", "x10", -1},
        {"X10", "x9", 1},
        {"alya", "Bima", -1},
        {"Bima", "alya", 1},
        {"rana7b", "rana07a", 1},    // same number, then the letters decide
        {"x", "x1", -1},             // a prefix comes first
        {"a99999999999999999999999", "a100000000000000000000000", -1},  // beyond any number type
        {"Sekar", "sekar", -1},      // equal but for case: bytes decide, so the order is total
        {"x02", "x2", -1},
        {"same", "same", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::natural_compare_nocase(c.a, c.b), c.want) << c.a << " vs " << c.b;
        EXPECT_EQ(engine::natural_compare_nocase(c.b, c.a), -c.want) << c.b << " vs " << c.a;
    }
}

}  // namespace
