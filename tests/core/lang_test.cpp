/*
 * Checks the translation service and the packaged language files. The first group runs on a small
 * data folder: set_language picks a file, t looks a text up there, then in English, and finally
 * returns the identifier, while the choice is stored in the settings file shared with the sound
 * volumes. The parser is then tested on its own. The last two tests read the packaged files and
 * compare each language with the English one for gaps, placeholders and leftover words.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

#include "core/lang.hpp"
#include "core/sound.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/scoped_connection.hpp"
#include "engine/core/paths.hpp"

using tavri::Lang;

namespace {

std::string settings_path() { return engine::user_path(Lang::SETTINGS_PATH); }

// Points the packaged data folder at a small fixture with an Indonesian and an English
// file, and starts every test from a missing settings file.
class LangTest : public ::testing::Test {
protected:
    // The earlier data folder is remembered because the tests redirect it through an environment
    // variable that the whole process shares.
    std::string old_data, dir;
    void SetUp() override {
        old_data = engine::data_dir();
        dir = engine::user_path("lang_fixture");
        engine::make_dirs(dir + "/data/lang");
        // In a raw string the \n of id_two_lines stays a backslash and a letter, as in the real
        // files, so the test also shows that t turns it into a line break.
        engine::write_text(dir + "/data/lang/tavri_lang_id.xml", R"(<?xml version="1.0"?>
<xliff><file><body>
  <trans-unit id="id_both"><source>Halo</source></trans-unit>
  <trans-unit id="id_level"><source>Level %u</source></trans-unit>
  <trans-unit id="id_two_lines"><source>Baris satu\nBaris dua</source></trans-unit>
  <trans-unit id="id_percent"><source>Diskon 100%</source></trans-unit>
  <trans-unit id="id_bad"><source>%s punya %d %q dan %</source></trans-unit>
</body></file></xliff>)");
        engine::write_text(dir + "/data/lang/tavri_lang_en.xml", R"(<xliff>
  <trans-unit id="id_both"><source>Hello</source></trans-unit>
  <trans-unit id="id_only_en"><source>English only</source></trans-unit>
</xliff>)");
        setenv("TAVRI_DATA_DIR", dir.c_str(), 1);
        engine::remove_file(settings_path());
        // Has to come last: the service keeps what it loaded, so a changed folder or a removed
        // settings file only counts after a reload.
        Lang::instance().reload();
    }
    void TearDown() override {
        setenv("TAVRI_DATA_DIR", old_data.c_str(), 1);
        engine::remove_file(settings_path());
        Lang::instance().reload();
        // Sound reads the same settings file, so it is reloaded as well; otherwise volumes set by
        // one test would reach the next.
        tavri::Sound::instance().reload();
    }
};

TEST_F(LangTest, TranslationFallsBackToEnglishThenToTheIdentifier) {
    const Lang& lang = Lang::instance();
    // With no settings file the language is Indonesian.
    EXPECT_EQ(lang.code(), "id");
    struct Case {
        const char* id;
        std::vector<engine::FmtArg> args;
        const char* want;
    } cases[] = {
        {"id_both", {}, "Halo"},
        {"id_only_en", {}, "English only"},
        {"id_nowhere", {}, "id_nowhere"},
        {"id_level", {int64_t{12}}, "Level 12"},
        {"id_level", {}, "Level %d"},
        {"id_two_lines", {}, "Baris satu\nBaris dua"},
        {"id_percent", {}, "Diskon 100%"},
        // A translation with the wrong placeholders formats what it can and never crashes.
        {"id_bad", {int64_t{7}}, "7 punya  %q dan %"},
    };
    // The %u of the file becomes %d, which is visible when no argument is given. In id_bad the
    // single 7 fills %s, the %d without a value becomes empty, and the unknown %q and the lone %
    // stay as written.
    for (const auto& c : cases) EXPECT_EQ(lang.t(c.id, c.args), c.want) << c.id;
}

TEST_F(LangTest, UnknownOrUnsafeCodeFindsNoFileButIsStillStored) {
    Lang& lang = Lang::instance();
    int changed = 0;
    // Declared after the counter, so it disconnects before the counter that its handler refers to
    // is gone.
    engine::ScopedConnection conn = lang.language_changed.connect([&] { ++changed; });
    // The second code would lead to an existing file if it were pasted into a path. Each code
    // leaves the table empty, so the text comes from English, and each is written to the settings
    // unchanged.
    for (const char* code : {"xx", "../data/lang/tavri_lang_id", "i d", ""}) {
        lang.set_language(code);
        EXPECT_TRUE(lang.strings().empty()) << code;
        EXPECT_EQ(lang.t("id_both"), "Hello") << code;
        engine::ConfigFile f;
        ASSERT_TRUE(f.load(settings_path()));
        EXPECT_EQ(f.get_text("game", "language", "?"), code);
    }
    // The signal fires once per call, also when no file was found.
    EXPECT_EQ(changed, 4);
    // Letters, digits, hyphen and underscore pass. A slash or a dot gives an empty path, which
    // keeps a code from leaving the language folder.
    EXPECT_EQ(Lang::file_for("pt-BR_2"), dir + "/data/lang/tavri_lang_pt-BR_2.xml");
    EXPECT_EQ(Lang::file_for("a/b"), "");
    EXPECT_EQ(Lang::file_for("a.b"), "");
}

TEST_F(LangTest, StartUpReadsTheStoredLanguageWithoutWriting) {
    engine::write_text(settings_path(), "[game]\nlanguage = en\n");
    Lang::instance().reload();
    EXPECT_EQ(Lang::instance().code(), "en");
    EXPECT_EQ(Lang::instance().t("id_both"), "Hello");
    // Compares the whole file, since a save could keep the value and still change the layout or
    // add keys.
    EXPECT_EQ(*engine::read_text(settings_path()), "[game]\nlanguage = en\n");
}

TEST_F(LangTest, FontFollowsTheLanguageAndComesBack) {
    Lang& lang = Lang::instance();
    std::string base = Lang::instance().ui_font().path;
    EXPECT_EQ(base, dir + "/assets/fonts/ui_default.ttf");
    lang.set_language("th", false);
    EXPECT_EQ(lang.ui_font().path, dir + "/assets/fonts/ui_thai.ttf");
    lang.set_language("pl", false);
    EXPECT_EQ(lang.ui_font().path, dir + "/assets/fonts/ui_pl.ttf");
    lang.set_language("id", false);
    EXPECT_EQ(lang.ui_font().path, base);
    // Keeps the old theme alive to show that a language change builds a new theme object instead
    // of altering the one already handed out.
    auto before = lang.theme();
    lang.set_language("th", false);
    EXPECT_NE(lang.theme(), before);  // screens built earlier keep the theme they were given
    EXPECT_EQ(before->font.path, base);
    EXPECT_EQ(lang.theme()->font.size, 16);
    EXPECT_EQ(lang.theme()->outline, 3);
    // Stops here if the colour is missing, because the next line dereferences it.
    ASSERT_TRUE(lang.theme()->color(Lang::BUTTON_COLOR));
    EXPECT_FLOAT_EQ(lang.theme()->color(Lang::BUTTON_COLOR)->r, 0.96f);
    EXPECT_FALSE(engine::file_exists(settings_path()));  // save false writes nothing
}

// Two services write to one file, so each has to keep the section of the other. The writes
// alternate to catch a service that saves an older copy of the file: after language, volumes and
// language again, both the last language and the volumes must be there.
TEST_F(LangTest, LanguageAndVolumesKeepEachOthersKeys) {
    auto& sound = tavri::Sound::instance();
    Lang::instance().set_language("pl");
    sound.set_volumes(0.25, 0.5);
    Lang::instance().set_language("es");
    engine::ConfigFile f;
    ASSERT_TRUE(f.load(settings_path()));
    EXPECT_EQ(f.get_text("game", "language", ""), "es");
    // The default of -1 is no possible volume here, so a lost key cannot pass as a stored value.
    EXPECT_DOUBLE_EQ(f.get_real("audio", "music", -1), 0.25);
    EXPECT_DOUBLE_EQ(f.get_real("audio", "sfx", -1), 0.5);
    sound.set_volumes(1.0, 0.75);
    // The config object holds what it read earlier, so it is loaded again to see the new write.
    ASSERT_TRUE(f.load(settings_path()));
    EXPECT_EQ(f.get_text("game", "language", ""), "es");
    EXPECT_DOUBLE_EQ(f.get_real("audio", "sfx", -1), 0.75);
    sound.reload();
    EXPECT_DOUBLE_EQ(sound.music_volume(), 1.0);
    EXPECT_DOUBLE_EQ(sound.sfx_volume(), 0.75);
}

// Only the source element counts, and its plain and CDATA pieces are joined. For a repeated id the
// last unit wins, a unit without id is stored under the empty string, and a unit without source
// gives no entry at all.
TEST(LangParse, UnitsSourcesAndCdataInDocumentOrder) {
    auto t = Lang::parse(R"(<root>
      <trans-unit id="a"><note>ignored</note><source>one <![CDATA[<two>]]> three</source><target>no</target></trans-unit>
      <trans-unit id="b"><source>first</source></trans-unit>
      <trans-unit id="b"><source>second</source></trans-unit>
      <trans-unit><source>no id</source></trans-unit>
      <trans-unit id="c"><source> </source></trans-unit>
      <trans-unit id="d"></trans-unit>
      <trans-unit id="e"><source>A &amp; B</source></trans-unit>
    </root>)");
    EXPECT_EQ(t["a"], "one <two> three");
    EXPECT_EQ(t["b"], "second");
    EXPECT_EQ(t[""], "no id");
    // A source of one space is kept, so blank text is not mistaken for missing text.
    EXPECT_EQ(t["c"], " ");
    // Uses count because indexing the table would create the very entry whose absence is tested.
    EXPECT_FALSE(t.count("d"));
    EXPECT_EQ(t["e"], "A & B");
    EXPECT_TRUE(Lang::parse("").empty());
    EXPECT_TRUE(Lang::parse_file("/no/such/file.xml").empty());
    // A broken file keeps the units before the fault.
    auto broken = Lang::parse(R"(<x><trans-unit id="k"><source>kept</source></trans-unit><trans-unit id=)");
    EXPECT_EQ(broken["k"], "kept");
}

// The packaged files: every identifier the program asks for is in every language, and
// each translation keeps the placeholders of the English text.
TEST(LangFiles, EveryLanguageHasEveryTextWithTheSamePlaceholders) {
    const char* ids[] = {
        "id_add_character_header", "id_add_character_name", "id_ambient_volume", "id_back", "id_backpack",
        "id_cancel", "id_character_already_exist", "id_characterinfo", "id_characterportrait_tooltip",
        "id_choose_color", "id_close", "id_connection_to_game_server_established",
        "id_connection_to_game_server_preloading", "id_create_character", "id_enter_message", "id_enter_name",
        "id_exit", "id_hair", "id_ingame_menu", "id_level_levelnr_u", "id_name", "id_name_empty",
        "id_name_not_available", "id_new_game", "id_new_game_vocation", "id_news", "id_news_chronicle", "id_news_text", "id_no",
        "id_no_free_backpack_position_found", "id_ok", "id_options", "id_questlog_button", "id_random",
        "id_really_delete_character_entry_text", "id_really_delete_header", "id_showquestlog_tooltip",
        "id_sound_effect_volume", "id_start_game", "id_yes", "id_warrior_male", "id_warrior_female",
        "id_wizard_male", "id_wizard_female", "id_warrior_description", "id_wizard_description",
        "id_vocation_warrior", "id_vocation_wizard"};
    // Matches a percent sign with optional flags, width and precision, then a letter or a second
    // percent sign, as in %5.2f. A space is one of the flags, so "100% off" yields the mark "% o".
    std::regex placeholder("%[-+ 0#]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    // Returns the marks in reading order, so a translation that swaps %s and %d fails just like
    // one that drops either. Arguments are passed by position, which makes the order matter.
    auto marks = [&](const std::string& s) {
        std::vector<std::string> out;
        for (auto it = std::sregex_iterator(s.begin(), s.end(), placeholder); it != std::sregex_iterator(); ++it)
            out.push_back(it->str());
        return out;
    };
    auto en = Lang::parse_file(Lang::file_for("en"));
    for (std::string_view code : Lang::LANGS) {
        auto table = Lang::parse_file(Lang::file_for(code));
        int same_as_english = 0;
        for (const char* id : ids) {
            // Checked before the table is indexed, as indexing would quietly add an empty text.
            ASSERT_TRUE(table.count(id)) << code << " lacks " << id;
            EXPECT_FALSE(table[id].empty()) << code << " " << id;
            EXPECT_EQ(marks(table[id]), marks(en[id])) << code << " " << id;
            // The comparison counts as 1 when the texts are equal, so this adds up the texts
            // identical to English.
            same_as_english += table[id] == en[id];
        }
        // Short words like "OK" or "Menu" may match; whole files may not be copies.
        if (code != "en") {
            EXPECT_LT(same_as_english, 5) << code;
        }
    }
}

// An English word of the interface left in another language's file ("Pilih Vocation"):
// every word of the English file is flagged in the other files, unless it is also a word
// of that language.
TEST(LangFiles, NoOtherLanguageBorrowsTheEnglishFilesWords) {
    // Words that the English file uses but that are also proper words of the language, such as
    // "no" in Spanish. A new translation that uses another shared word needs it added here.
    const std::map<std::string_view, std::set<std::string>> own = {
        {"id", {"data", "info", "level", "mana", "menu", "ok", "server", "volume"}},
        {"es", {"a", "no"}},
        {"ms", {"data", "mana", "menu", "ok"}},
        {"pl", {"menu", "ok", "to"}},
        {"pt", {"a", "do", "mana", "menu", "ok", "volume"}},
        {"th", {}},
    };
    // Words of plain ASCII letters; placeholders and line breaks are left out, and a word
    // with a letter outside ASCII is no English word.
    auto words = [](const Lang::Table& table) {
        std::map<std::string, std::string> out;  // word -> an identifier it is seen in
        // The second alternative matches a backslash followed by n. Left in, it would glue an n to
        // the front of the next word.
        const std::regex marks("%[-+ 0#]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]|\\\\n");
        for (const auto& [id, text] : table) {
            // The added space ends the last word; words are stored only when a character that is
            // no letter follows.
            const std::string plain = std::regex_replace(text, marks, " ") + " ";
            std::string w;
            bool ascii = true;
            for (const char ch : plain) {
                // The character functions need a value that is not negative, and a plain char may
                // be negative for bytes outside ASCII.
                const auto c = static_cast<unsigned char>(ch);
                // Bytes from 0x80 up count as letters, so a word with an accent stays in one piece
                // and is dropped as a whole. Otherwise "también" would break into "tambi" and "n",
                // and such pieces could match English words.
                if (c >= 0x80 || std::isalpha(c)) {
                    w += char(std::tolower(c));
                    ascii = ascii && c < 0x80;
                    continue;
                }
                // Keeps the first identifier for a word; later sightings do not replace it.
                if (!w.empty() && ascii) out.emplace(w, id);
                w.clear();
                ascii = true;
            }
        }
        return out;
    };
    const auto english = words(Lang::parse_file(Lang::file_for("en")));
    // An English file that failed to load would give an empty list, and the loop below would then
    // find nothing to report.
    ASSERT_GT(english.size(), 50u);
    for (std::string_view code : Lang::LANGS) {
        if (code == "en") continue;
        // A language added to LANGS needs its own entry above, even an empty one, because the
        // lookup further down throws without it.
        ASSERT_TRUE(own.count(code)) << code;
        // A finding is reported without stopping the loop, so one run lists every borrowed word
        // with an identifier that leads to it.
        for (const auto& [w, id] : words(Lang::parse_file(Lang::file_for(code))))
            if (english.count(w) && !own.at(code).count(w))
                ADD_FAILURE() << code << " " << id << " uses the English word \"" << w << "\"";
    }
}

}  // namespace
