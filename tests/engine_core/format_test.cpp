/*
 * Checks format() against tables of format string, arguments and expected text. The first table
 * covers arguments that fit their placeholders, the second those that are missing, surplus or of
 * another type, and the last test bounds width and precision. Arguments arrive as typed FmtArg
 * values, so a mismatch can be converted by the type that was really passed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/format.hpp"

using engine::FmtArg;
using engine::format;

namespace {

// One row of a table. Integers and strings are spelled int64_t{...} and std::string(...) so that
// each picks a definite FmtArg type.
struct FmtCase {
    const char* fmt;
    std::vector<FmtArg> args;
    const char* want;
};


TEST(Format, PrintfSubsetWithMatchingArguments) {
    // Width counts the sign and zeros go after it, so %04d of -42 is -042. Hexadecimal keeps the
    // sign instead of showing two's complement: -255 gives -ff.
    const FmtCase cases[] = {
        {"%d gold", {int64_t{42}}, "42 gold"},
        {"%i/%d", {int64_t{-3}, int64_t{7}}, "-3/7"},
        {"%s says %s", {std::string("Ana"), std::string("hi")}, "Ana says hi"},
        {"%f", {1.5}, "1.500000"},
        {"%.2f%%", {12.345}, "12.35%"},
        {"%+d", {int64_t{5}}, "+5"},
        {"%+d", {int64_t{-5}}, "-5"},
        {"%02d:%02d", {int64_t{3}, int64_t{7}}, "03:07"},
        {"%04d", {int64_t{-42}}, "-042"},
        {"%5.1f|", {3.14159}, "  3.1|"},
        {"%-5d|", {int64_t{12}}, "12   |"},
        {"%5s|%-5s|", {std::string("ab"), std::string("cd")}, "   ab|cd   |"},
        {"%.3s", {std::string("abcdef")}, "abc"},
        {"%x %X %o", {int64_t{255}, int64_t{255}, int64_t{8}}, "ff FF 10"},
        {"%#x %04x", {int64_t{255}, int64_t{10}}, "0xff 000a"},
        {"%x", {int64_t{-255}}, "-ff"},
        {"%lld %ld", {int64_t{9}, int64_t{8}}, "9 8"},
        {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%c", {int64_t{65}}, "A"},
        {"100%%", {}, "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.fmt, c.args), c.want) << c.fmt;
}

TEST(Format, MismatchedMissingAndExtraArgumentsAreSafe) {
    // Reals given to %d are cut toward zero (-7.9 gives -7) and clamped to int64, so 1e300 gives
    // the maximum; NaN gives 0.
    const FmtCase cases[] = {
        // Missing arguments print nothing, never garbage.
        {"%d and %s", {int64_t{1}}, "1 and "},
        {"%s%s%s%d%f", {}, ""},
        // Extra arguments are ignored.
        {"only %d", {int64_t{1}, int64_t{2}, std::string("x")}, "only 1"},
        {"no placeholders", {std::string("x")}, "no placeholders"},
        // Type mismatches convert sensibly.
        {"%s", {int64_t{42}}, "42"},
        {"%s", {2.5}, "2.5"},
        {"%d", {std::string("abc")}, "abc"},
        {"%5d|", {std::string("ab")}, "   ab|"},
        {"%d", {-7.9}, "-7"},
        {"%d", {1e300}, "9223372036854775807"},
        {"%d", {std::numeric_limits<double>::quiet_NaN()}, "0"},
        {"%.1f", {int64_t{3}}, "3.0"},
        {"%f", {std::string("n/a")}, "n/a"},
        {"%c", {int64_t{-1}}, ""},
        {"%c", {int64_t{100000}}, ""},
        // Stray and unknown placeholders are kept as written and use no argument.
        {"50%", {int64_t{1}}, "50%"},
        {"%", {}, "%"},
        {"%-+0", {}, "%-+0"},
        {"%q %d", {int64_t{4}}, "%q 4"},
        {"%n%p%d", {int64_t{4}}, "%n%p4"},
        {"%*d", {int64_t{4}}, "%*d"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.fmt, c.args), c.want) << c.fmt;
}

TEST(Format, HugeWidthAndPrecisionAreCapped) {
    // The width has 20 digits, too many for int64, and is capped at 512: 511 spaces and the 1.
    std::string s = format("%99999999999999999999d", {int64_t{1}});
    EXPECT_EQ(s.size(), 512u);
    EXPECT_EQ(s.back(), '1');
    EXPECT_LE(format("%.99999999f", {1.0}).size(), 520u);
    // For text the precision is an upper limit, so three characters stay three.
    EXPECT_EQ(format("%.999999s", {std::string("abc")}), "abc");
    // A long result of a real still comes out whole.
    EXPECT_EQ(format("%.0f", {1e300}).size(), 301u);
}

}  // namespace
