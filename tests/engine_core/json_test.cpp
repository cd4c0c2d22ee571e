/*
 * Pins down how the JSON helpers treat input that may be malformed, of the wrong type, out of
 * range or absent. The first tests work on text and values in memory; the last three write a file
 * under the user folder, load it, then rewrite the same path and load it again. Wrong input must
 * come back as an empty optional or the caller's fallback, not as an exception. Where a file's
 * problem should or should not be logged, a LogCapture is created before the first load so that
 * silence can be checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

using engine::Json;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Json, ParseRefusesBadTextWithoutThrowing) {
    // The last entry is a quoted 0xff byte, which can't occur in valid UTF-8; the one before it
    // has valid JSON followed by stray text.
    for (const char* bad : {"", "{", "[1,]", "{\"a\":NaN}", "Infinity", "{\"a\":1}x", "\"\xff\""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(engine::parse_json(bad).has_value());
    }
    // This text is unclosed and so invalid at any depth; the size matters because a parser that
    // recursed once per bracket could run out of stack before it could refuse.
    EXPECT_FALSE(engine::parse_json(std::string(100000, '[')).has_value());
    std::string deep_ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(engine::parse_json(deep_ok).has_value());
    // Brackets inside strings are not nesting.
    EXPECT_TRUE(engine::parse_json("\"" + std::string(2000, '[') + "\"").has_value());
}

TEST(Json, ObjectsKeepFileOrder) {
    auto j = engine::parse_json(R"({"zeta":1,"alpha":2,"mid":3})");
    ASSERT_TRUE(j);
    std::vector<std::string> keys;
    // Iteration must follow the text; a key-sorted object would give alpha, mid, zeta.
    for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(engine::dump_compact(*j), R"({"zeta":1,"alpha":2,"mid":3})");
}

TEST(Json, IntGetterSaturatesTruncatesAndRefusesNonNumbers) {
    auto j = engine::parse_json(R"({
        "i": -42, "u": 18446744073709551615, "r": -7.9, "r2": 7.9, "big": 1e300, "neg": -1e300,
        "edge": 9223372036854775807, "s": "12", "b": true, "n": null, "a": [1], "o": {}
    })");
    ASSERT_TRUE(j);
    // No number in the text yields 5, so a 5 shows that the fallback was used. "u" is 2^64 - 1 and
    // clamps to kMax; the string "12" is not parsed and true does not count as 1.
    struct Case { const char* key; int64_t want; } cases[] = {
        {"i", -42}, {"u", kMax}, {"r", -7}, {"r2", 7}, {"big", kMax}, {"neg", kMin},
        {"edge", kMax}, {"s", 5}, {"b", 5}, {"n", 5}, {"a", 5}, {"o", 5}, {"missing", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::json_int(*j, c.key, 5), c.want) << c.key;
    // The array does have an element 0, but the key "0" must not be taken as an index.
    EXPECT_EQ(engine::json_int(Json::array({1}), "0", 5), 5);  // not an object

    // JSON text has no spelling for NaN or infinity, so these values are set in code. They are
    // refused with the fallback, unlike the finite 1e300, which clamps.
    Json made = Json::object();
    made["nan"] = std::nan("");
    made["inf"] = std::numeric_limits<double>::infinity();
    made["ninf"] = -std::numeric_limits<double>::infinity();
    // This is 2^63, one more than kMax. kMax itself rounds up to 2^63 as a double, so a plain
    // "greater than" test would let it through to a cast that is undefined.
    made["two63"] = 9223372036854775808.0;
    for (const char* k : {"nan", "inf", "ninf"}) {
        EXPECT_EQ(engine::json_int(made, k, 3), 3) << k;
        EXPECT_EQ(engine::json_num(made, k, 1.5), 1.5) << k;
    }
    EXPECT_EQ(engine::json_int(made, "two63", 0), kMax);
    // Truncation goes toward zero, so -0.5 gives 0, neither -1 nor the fallback 9.
    EXPECT_EQ(engine::to_int(Json(-0.5), 9), 0);
}

TEST(Json, OtherGettersTakeOnlyTheirOwnType) {
    auto j = engine::parse_json(R"({"n": 2, "r": 2.5, "s": "txt", "b": false, "arr": [1,2], "obj": {"k": 1}})");
    ASSERT_TRUE(j);
    EXPECT_EQ(engine::json_num(*j, "n", 0), 2.0);
    EXPECT_EQ(engine::json_num(*j, "r", 0), 2.5);
    EXPECT_EQ(engine::json_num(*j, "s", -1), -1);
    EXPECT_EQ(engine::json_num(*j, "b", -1), -1);
    EXPECT_EQ(engine::json_str(*j, "s", "d"), "txt");
    EXPECT_EQ(engine::json_str(*j, "n", "d"), "d");
    // The fallback is the opposite of the stored value, so false can only have come from the key.
    EXPECT_FALSE(engine::json_bool(*j, "b", true));
    EXPECT_TRUE(engine::json_bool(*j, "n", true));
    EXPECT_EQ(engine::json_array(*j, "arr").size(), 2u);
    EXPECT_TRUE(engine::json_array(*j, "obj").empty());
    EXPECT_EQ(engine::json_object(*j, "obj").size(), 1u);
    EXPECT_TRUE(engine::json_object(*j, "arr").is_object());
    EXPECT_TRUE(engine::json_object(*j, "arr").empty());
}

TEST(Json, HasSeesKeysWhateverTheirValue) {
    const Json obj = Json::parse(R"({"item": null, "v": 0, "res": ""})");
    for (const char* k : {"item", "v", "res"}) EXPECT_TRUE(engine::json_has(obj, k)) << k;
    EXPECT_FALSE(engine::json_has(obj, "tier"));
    EXPECT_FALSE(engine::json_has(Json::array({"item"}), "item"));
    EXPECT_FALSE(engine::json_has(Json("item"), "item"));
}

TEST(Json, SortedDumpSortsEveryLevelWithOneSpaceIndent) {
    auto j = engine::parse_json(R"({"b":{"y":1,"x":[{"q":1,"p":2}]},"a":"s"})");
    ASSERT_TRUE(j);
    EXPECT_EQ(engine::dump_sorted(*j),
              "{\n \"a\": \"s\",\n \"b\": {\n  \"x\": [\n   {\n    \"p\": 2,\n    \"q\": 1\n   }\n  ],\n  \"y\": 1\n }\n}");
    // An indent of -1 puts everything on one line but still sorts, unlike dump_compact, which
    // keeps the object's own order.
    EXPECT_EQ(engine::dump_sorted(*j, -1), R"({"a":"s","b":{"x":[{"p":2,"q":1}],"y":1}})");
}

TEST(Json, DumpSurvivesInvalidUtf8FromOutside) {
    Json j = Json::object();
    // The literal is split because "\xffb" would be read as one long hex escape, with b as a
    // further digit.
    j["name"] = std::string("a\xff" "b");
    EXPECT_NO_THROW(engine::dump_compact(j));
    EXPECT_NO_THROW(engine::dump_sorted(j));
    // The parser refuses a raw 0xff, so parsing the result shows that the dump did not copy the
    // byte through.
    EXPECT_TRUE(engine::parse_json(engine::dump_compact(j)).has_value());
}

TEST(Json, LoadFileWarnsOnlyWhenMalformed) {
    engine::LogCapture cap;
    EXPECT_FALSE(engine::load_json_file(engine::user_path("none.json")));
    EXPECT_TRUE(cap.lines().empty());
    std::string f = engine::user_path("bad.json");
    ASSERT_TRUE(engine::write_text(f, "{oops"));
    EXPECT_FALSE(engine::load_json_file(f));
    EXPECT_TRUE(cap.contains("bad.json", engine::LogLevel::Warning));
    ASSERT_TRUE(engine::write_text(f, R"({"k":[1]})"));
    auto j = engine::load_json_file(f);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["k"][0], 1);
}

TEST(Json, LoadObjectFallsBackToAnEmptyObject) {
    std::string f = engine::user_path("record.json");
    for (const char* text : {"{oops", "[1, 2]", "7"}) {
        ASSERT_TRUE(engine::write_text(f, text));
        // Malformed text, an array and a bare number all end as {}, so a caller can look up keys
        // without checking first.
        EXPECT_EQ(engine::load_json_object(f), engine::Json::object()) << text;
    }
    EXPECT_EQ(engine::load_json_object(engine::user_path("absent.json")), engine::Json::object());
    ASSERT_TRUE(engine::write_text(f, R"({"user":"rana"})"));
    EXPECT_EQ(engine::load_json_object(f)["user"], "rana");
}

TEST(Json, ReadObjectIsQuietAboutEveryBadFile) {
    engine::LogCapture cap;
    std::string f = engine::user_path("table.json");
    for (const char* text : {"{oops", "[1, 2]", "\"text\""}) {
        ASSERT_TRUE(engine::write_text(f, text));
        EXPECT_FALSE(engine::read_json_object(f)) << text;
    }
    EXPECT_FALSE(engine::read_json_object(engine::user_path("absent.json")));
    // One capture spans all four failed reads, including the malformed text that makes
    // load_json_file warn.
    EXPECT_TRUE(cap.lines().empty());
    ASSERT_TRUE(engine::write_text(f, R"({"k":2})"));
    auto j = engine::read_json_object(f);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["k"], 2);
}

}  // namespace
