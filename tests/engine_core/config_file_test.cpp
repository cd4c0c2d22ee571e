/*
 * Exercises ConfigFile by writing values, turning them into text or a file, and reading them back
 * through a second object, so that a mistake in either direction shows. One test parses
 * hand-written text instead, where the typed getters must fall back to the caller's default for
 * values they cannot use. The two tests that save to disk use different paths under the user
 * folder, so neither sees the other's settings.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace {

using engine::ConfigFile;
using engine::Json;

TEST(ConfigFile, HostileNamesRoundTripUnchanged) {
    // Keys built from player names and modes, as the welcome and guide files do.
    const std::string names[] = {
        "Budi|online",     "a=b",          "[seen]",      "x]y",         "  padded  ",  "line\nbreak",
        "cr\rreturn",      "\"quoted\"",   "back\\slash", ";comment",    "#hash",       "",
        "tab\there",       "Ṡári|offline", "=",           "\x01control", "key = value", "[",
        "bad\xff\xfeutf8",  "cut\xe2\x82",
    };
    ConfigFile f;
    for (const std::string& n : names) {
        f.set_bool("seen", n, true);
        // Each name also serves as a section name, so the header syntax faces the same brackets,
        // quotes and line breaks as the key syntax. The value repeats the name, which puts it
        // through value quoting too.
        f.set_text(n, "k", "v:" + n);
    }
    f.set_int("seen", "after", 7);
    ConfigFile back = ConfigFile::parse(f.to_text());
    for (const std::string& n : names) {
        EXPECT_TRUE(back.get_bool("seen", n, false)) << "key [" << n << "]";
        // Invalid UTF-8 is replaced on the way in, so the reload matches what was stored.
        EXPECT_EQ(back.get_text(n, "k", "?"), f.get_text(n, "k", "!")) << "section [" << n << "]";
    }
    EXPECT_EQ(back.get_text("Ṡári|offline", "k", ""), "v:Ṡári|offline");
    EXPECT_EQ(back.get_int("seen", "after", 0), 7);  // nothing swallowed the next line
    // The 20 names must stay 20 separate keys, with "after" as the 21st. Two names that ended up
    // alike after escaping or UTF-8 repair would lower the count.
    EXPECT_EQ(back.keys("seen").size(), std::size(names) + 1);
    EXPECT_EQ(back.to_text(), f.to_text());
}

TEST(ConfigFile, TypedValuesRoundTrip) {
    ConfigFile f;
    f.set_text("game", "language", "th");
    f.set_text("game", "tricky", "line\n\"two\" = [x]");
    f.set_text("game", "numeric_text", "0.3");
    f.set_real("audio", "music", 0.25);
    // Must be written so that it reads back as a real; a bare 1 would come back as an integer and
    // fail the is_number_float check below.
    f.set_real("audio", "whole_real", 1.0);
    f.set_int("online", "port", 7777);
    // The lowest int64 has no positive counterpart, so a reader that parsed the digits first and
    // negated afterwards would overflow.
    f.set_int("online", "big", std::numeric_limits<int64_t>::min());
    f.set_bool("guide", "on", false);
    f.set("guide", "pins", Json::array({"q1", 2, 1.5, Json::array({true})}));
    // JSON has no form for NaN or infinity, and objects are refused as well. A refused set returns
    // false and leaves no key behind, as has() shows for nan.
    EXPECT_FALSE(f.set_real("audio", "nan", std::nan("")));
    EXPECT_FALSE(f.set_real("audio", "inf", std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(f.set("audio", "obj", Json::object()));
    EXPECT_FALSE(f.has("audio", "nan"));

    ConfigFile b = ConfigFile::parse(f.to_text());
    EXPECT_EQ(b.get_text("game", "language", ""), "th");
    EXPECT_EQ(b.get_text("game", "tricky", ""), "line\n\"two\" = [x]");
    EXPECT_EQ(b.get("game", "numeric_text")->type(), Json::value_t::string);  // text stays text
    EXPECT_DOUBLE_EQ(b.get_real("audio", "music", 0), 0.25);
    EXPECT_TRUE(b.get("audio", "whole_real")->is_number_float());
    EXPECT_EQ(b.get_int("online", "port", 0), 7777);
    EXPECT_EQ(b.get_int("online", "big", 0), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(b.get_bool("guide", "on", true));
    EXPECT_EQ(b.get_list("guide", "pins"), Json::array({"q1", 2, 1.5, Json::array({true})}));
}

TEST(ConfigFile, GettersOnHandWrittenAndWrongTypedValues) {
    auto f = ConfigFile::parse(
        "; a comment\n"
        "top = 1\n"
        "[game]\n"
        "language = id   \n"
        "bad line without equals\n"
        "[audio]\n"
        "music=0.5\n"
        "sfx = \"0.3\"\n"
        "huge = 1e400\n"
        "bigint = 99999999999999999999999\n"
        "word = loud\n"
        "flag = 1\n"
        "flag2 = yes\n"
        "list = [1, 2\n"
        "obj = {\"a\": 1}\n"
        "[broken\n"
        "after_broken = 3\n");
    // Entries above the first header belong to the section with the empty name.
    EXPECT_EQ(f.get_int("", "top", 0), 1);
    EXPECT_EQ(f.get_text("game", "language", ""), "id");
    EXPECT_DOUBLE_EQ(f.get_real("audio", "music", 1), 0.5);
    EXPECT_DOUBLE_EQ(f.get_real("audio", "sfx", 1), 0.3);  // a quoted number still reads as one
    EXPECT_DOUBLE_EQ(f.get_real("audio", "huge", 9), 9);   // out of range: the default
    // An integer too large for int64 is clamped to the maximum, unlike the real above, which gives
    // the default.
    EXPECT_EQ(f.get_int("audio", "bigint", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(f.get_int("audio", "word", -4), -4);
    EXPECT_EQ(f.get_text("audio", "word", ""), "loud");
    EXPECT_TRUE(f.get_bool("audio", "flag", false));
    // Asked with both defaults, because one call alone could not tell a parsed value from the
    // fallback.
    EXPECT_TRUE(f.get_bool("audio", "flag2", true));  // not a bool: the default
    EXPECT_FALSE(f.get_bool("audio", "flag2", false));
    EXPECT_EQ(f.get_text("audio", "list", ""), "[1, 2");  // unreadable list: kept as text
    EXPECT_TRUE(f.get_list("audio", "list").empty());
    EXPECT_EQ(f.get_text("audio", "obj", ""), "{\"a\": 1}");
    EXPECT_EQ(f.get_text("audio", "after_broken", ""), "3");  // a broken header changes nothing
    EXPECT_EQ(f.get_text("audio", "missing", "dflt"), "dflt");
    EXPECT_EQ(f.get_text("nosection", "x", "d"), "d");
}

TEST(ConfigFile, LoadModifySaveKeepsOtherKeys) {
    // This file must not exist when the test starts, since the first load is expected to fail.
    const std::string path = engine::user_path("settings.cfg");
    ConfigFile first;
    EXPECT_FALSE(first.load(path));  // absent: empty settings
    first.set_text("game", "language", "pl");
    ASSERT_TRUE(first.save(path));

    ConfigFile second;
    ASSERT_TRUE(second.load(path));
    second.set_real("audio", "music", 0.4);
    second.set_real("audio", "sfx", 0.6);
    ASSERT_TRUE(second.save(path));

    ConfigFile third;
    ASSERT_TRUE(third.load(path));
    third.set_text("game", "language", "th");
    third.erase("audio", "sfx");
    ASSERT_TRUE(third.save(path));

    ConfigFile check;
    ASSERT_TRUE(check.load(path));
    EXPECT_EQ(check.get_text("game", "language", ""), "th");
    EXPECT_DOUBLE_EQ(check.get_real("audio", "music", 1), 0.4);
    EXPECT_FALSE(check.has("audio", "sfx"));
    // Sections keep the order they were first written in: setting the language again leaves game
    // in front of audio.
    EXPECT_EQ(check.sections(), (std::vector<std::string>{"game", "audio"}));
}

TEST(ConfigFile, FailedSaveLeavesTheOldFile) {
    const std::string dir = engine::user_path("ro");
    ASSERT_TRUE(engine::make_dirs(dir));
    const std::string path = dir + "/settings.cfg";
    ConfigFile f;
    f.set_text("game", "language", "es");
    ASSERT_TRUE(f.save(path));
    // A folder squatting on the temporary name makes the write fail.
    ASSERT_TRUE(engine::make_dirs(path + ".tmp"));
    // Memory now holds pt while the disk holds es; a failed save must leave the disk copy whole
    // and log a warning that names the file.
    f.set_text("game", "language", "pt");
    engine::LogCapture log;
    EXPECT_FALSE(f.save(path));
    EXPECT_TRUE(log.contains("settings.cfg", engine::LogLevel::Warning));
    ConfigFile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.get_text("game", "language", ""), "es");
}

}  // namespace
