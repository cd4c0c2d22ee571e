/*
 * Drives the title screen from outside, by clicks, typed text and direct calls, and checks what it
 * shows, what it writes to disk and what it hands to the world. The first tests build a character
 * list or read a client config from a file they write themselves. The later ones open the whole
 * title through the fixture, so the character file, the language or the metadata on the tree's
 * root has to be set up before open_title(). Results are often read back from the file or from a
 * second list object, because the one under test could look right in memory without having saved.
 * Inventory, Sound and Lang are shared instances, so a test that changes them affects state beyond
 * its own screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/inventory.hpp"
#include "core/outfit.hpp"
#include "core/sound.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/line_edit.hpp"
#include "screens/title/main_menu_preview.hpp"
#include "screens/pending_module_scene.hpp"
#include "title_fixture.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_exit.hpp"

namespace tavri::test {
namespace {

// Compares whole strings: a label that merely contains the text does not count. The checks for
// short labels such as "Helm" depend on this.
bool shows(const MainMenu& m, const std::string& text) {
    auto all = m.texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

TEST(MainMenuCharacters, DeletionKeepsASensibleSelection) {
    struct Case {
        int size, selected, removed, expected;
    } cases[] = {
        {3, 2, 0, 1},   // an entry above moves the selected one up: the index stays, capped at the last
        {3, 1, 0, 1},   // the index stays: the entry that moved up is selected
        {3, 2, 2, 1},   // the selected last entry goes: the new last one
        {3, 0, 2, 0},   // an entry below: nothing moves
        {1, 0, 0, -1},  // the only entry: nothing selected
    };
    // Each round rewrites the same file, so no case inherits entries from the one before. In the
    // first case c2 is selected at index 2; removing c0 leaves c1 and c2, index 2 is capped at 1,
    // and c2 is still the selected one.
    for (const auto& c : cases) {
        std::string path = engine::user_path("del.json");
        engine::Json a = engine::Json::array();
        // Every entry gets its own name, so the check on the file can tell which one went and not
        // just that the count fell.
        for (int i = 0; i < c.size; ++i) a.push_back({{"name", "c" + std::to_string(i)}});
        engine::write_text(path, engine::dump_compact(a));
        MainMenuCharacters list(path);
        list.load();
        list.select(c.selected);
        list.remove(size_t(c.removed));
        EXPECT_EQ(list.selected(), c.expected) << c.size << " " << c.selected << " " << c.removed;
        // No save is called here: remove() itself has to bring the file up to date.
        auto file = engine::load_json_file(path);
        ASSERT_TRUE(file && file->is_array());
        EXPECT_EQ(file->size(), size_t(c.size - 1));
        for (const auto& e : *file) EXPECT_NE(e["name"], "c" + std::to_string(c.removed));
    }
}

TEST(MainMenuCharacters, NamesThatWouldShareASaveFileAreRefused) {
    std::string path = engine::user_path("names.json");
    // The list holds a record without a name and a bare string among the real ones. Loading has to
    // get past both, since the names after them must still count as taken.
    engine::write_text(path, R"([{"name":"Bram"},{"name":"Ana:Lee"},{"level":4},"not a record",{"name":"Łucja"},{"name":"Ángel"}])");
    MainMenuCharacters list(path);
    list.load();
    struct Case {
        const char* typed;
        const char* error;  // "" when the name may be listed
    } cases[] = {
        {"   ", "id_name_empty"},
        {"", "id_name_empty"},
        {"bram", "id_character_already_exist"},
        {"  BRAM ", "id_character_already_exist"},
        {"ana?lee", "id_character_already_exist"},  // same save file as "Ana:Lee"
        {"Ana Lee", ""},
        {"Bram2", ""},
        {"Sekar Ayu", ""},
        // Accented capitals fold too: a case-blind file system would give these one file.
        {"łucja", "id_character_already_exist"},
        {"ŁUCJA", "id_character_already_exist"},
        {"ángel", "id_character_already_exist"},
        {"Lucja", ""},
        {"Angel", ""},
    };
    for (const auto& c : cases) {
        // No error becomes "", so a single column of the table covers both refusal and acceptance.
        auto err = list.name_error(c.typed);
        EXPECT_EQ(err.value_or(""), c.error) << "'" << c.typed << "'";
    }
}

TEST(MainMenuCharacters, TheFirstCharacterOnANewDeviceIsListed) {
    // Nothing has made the folder yet: the list must make it rather than lose the character.
    const std::string dir = engine::user_path("fresh-device/tavri");
    // A folder left by an earlier run would make the test pass without the list creating anything.
    std::filesystem::remove_all(engine::user_path("fresh-device"));
    const std::string path = dir + "/characters.json";
    MainMenuCharacters list(path);
    list.load();
    EXPECT_TRUE(list.empty());
    list.add({{"name", "Bayu"}});
    // A second object knows only what is on disk, so finding Bayu here proves that add() made the
    // folder and wrote the file.
    MainMenuCharacters again(path);
    again.load();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again.clashes("Bayu"));
}

TEST(MainMenuCharacters, MalformedListFilesGiveAnEmptyList) {
    // Covers text that does not parse as well as valid JSON whose top level is an object, null, a
    // number or a string. An array is the one shape accepted as a list.
    for (const char* text : {"{", "{}", "null", "42", "\"x\"", ""}) {
        std::string path = engine::user_path("bad.json");
        engine::write_text(path, text);
        MainMenuCharacters list(path);
        list.load();
        EXPECT_TRUE(list.empty()) << text;
        EXPECT_EQ(list.selected(), -1);
        // A bad file must not block later writing: the first add() replaces it with a proper array
        // of one entry.
        list.add({{"name", "New"}});
        auto file = engine::load_json_file(path);
        ASSERT_TRUE(file && file->is_array()) << text;
        EXPECT_EQ(file->size(), 1u);
    }
}

TEST(MainMenuClientConfig, MissingKeysKeepTheirDefaults) {
    std::string path = engine::user_path("client_config.json");
    // The port is text where a number is expected. That one key falls back to 7777, while the keys
    // on either side of it are still read.
    engine::write_text(path, R"({"release": true, "server_port": "x", "server_name": "North"})");
    auto c = MainMenu::ClientConfig::read(path);
    EXPECT_TRUE(c.release);
    EXPECT_EQ(c.server_name, "North");
    EXPECT_EQ(c.server_port, 7777);
    EXPECT_EQ(c.news, "") << "no news configured: the built-in news";
    // When the top level is not an object, or does not parse, the whole config takes its defaults.
    for (const char* text : {"[1]", "{oops"}) {
        engine::write_text(path, text);
        auto d = MainMenu::ClientConfig::read(path);
        EXPECT_FALSE(d.release);
        EXPECT_EQ(d.server_name, "Tavri");
    }
}

TEST_F(TitleTest, EmptyListOffersOnlyCreationAndOnlinePlay) {
    auto& m = open_title();
    EXPECT_EQ(m.characters().selected(), -1);
    EXPECT_TRUE(shows(m, t("id_new_game")));
    ASSERT_TRUE(m.find_button(t("id_start_game")));
    // Starting and LAN both need a selected character, and the list is empty; online play stays
    // open without one.
    EXPECT_TRUE(m.find_button(t("id_start_game"))->disabled);
    EXPECT_TRUE(m.find_button("LAN")->disabled);
    EXPECT_FALSE(m.find_button("Online (Server)")->disabled);
    EXPECT_TRUE(shows(m, MainMenu::NEWS_TEXT));
}

TEST_F(TitleTest, TheNewsBoxSpeaksTheScreensLanguageAndConfiguredNewsStaysAsWritten) {
    // Set before the title opens, so the screen is built in this language. The t() calls below
    // look their texts up in it as well.
    Lang::instance().set_language("id", false);
    auto& m = open_title();
    EXPECT_TRUE(shows(m, t("id_news_chronicle")));
    EXPECT_TRUE(shows(m, t("id_news_text")));
    EXPECT_FALSE(shows(m, "CHRONICLE"));
    EXPECT_FALSE(shows(m, MainMenu::NEWS_TEXT));
    EXPECT_EQ(MainMenu::news_text(), t("id_news_text"));
    // Text passed in comes back unchanged, whatever the language; the translated text stands in
    // only when none is given.
    EXPECT_EQ(MainMenu::news_text("Server dibuka lagi pukul 20.00."), "Server dibuka lagi pukul 20.00.");
}

TEST_F(TitleTest, AWorldLeftWithoutTheServersWordOnItsSaveIsToldOnceWhereTheTitleComesBack) {
    // The note is left on the tree's root, where the title finds it when it opens.
    shell.tree().root().set_meta(WorldExit::UNCONFIRMED, true);
    MainMenu& m = open_title();
    EXPECT_TRUE(shows(m, t("id_final_save_unconfirmed")));
    ASSERT_NE(m.dialog(), nullptr);
    engine::Button* ok = m.find_button(t("id_ok"));
    ASSERT_NE(ok, nullptr);
    click(*ok);
    frame();
    EXPECT_EQ(m.dialog(), nullptr);
    // The mark has to be gone by now, or the second title below would show the message again.
    EXPECT_FALSE(shell.tree().root().has_meta(WorldExit::UNCONFIRMED));
    MainMenu& again = open_title();
    EXPECT_FALSE(shows(again, t("id_final_save_unconfirmed"))) << "said once";
}

TEST_F(TitleTest, PressingARowSelectsItButItsCrossOnlyAsksToDelete) {
    write_names({"Aru", "Bima", "Citra"});
    auto& m = open_title();
    // Looks the rows up afresh at each call, so no pointer to a row is kept across the deletion.
    auto rows = [&] { return named(m.content(), "row"); };
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(m.characters().selected(), 0);
    click(*rows()[2]);
    EXPECT_EQ(m.characters().selected(), 2);

    // The cross of the first row opens the question; the selection stays.
    ASSERT_EQ(named(*rows()[0], "delete").size(), 1u);
    click(*named(*rows()[0], "delete")[0]);
    EXPECT_EQ(m.characters().selected(), 2);
    ASSERT_TRUE(m.dialog());
    EXPECT_TRUE(shows(m, t("id_really_delete_header")));

    // While the question is open the rows behind it take no press.
    click(*rows()[1]);
    EXPECT_EQ(m.characters().selected(), 2);

    click(*m.find_button(t("id_yes")));
    EXPECT_FALSE(m.dialog());
    EXPECT_EQ(m.characters().size(), 2u);
    // Citra was selected at index 2. With Aru gone the index is capped at 1, which is Citra again.
    EXPECT_EQ(m.characters().selected(), 1);
    EXPECT_EQ(list_file(), engine::Json::parse(R"([{"name":"Bima","level":1,"vocation":"warrior","gender":"male"},
        {"name":"Citra","level":1,"vocation":"warrior","gender":"male"}])"));
    // The save file is not touched by the deletion; "No" closes without change.
    click(*named(*rows()[0], "delete")[0]);
    click(*m.find_button(t("id_no")));
    EXPECT_FALSE(m.dialog());
    EXPECT_EQ(m.characters().size(), 2u);
}

TEST_F(TitleTest, CreatingACharacterWritesTheListAndEntersTheWorld) {
    // The device's own list, which the title scene reads when the world hands back.
    list_path = engine::user_path(MainMenuCharacters::CHAR_PATH);
    write_names({"Aru"});
    auto& m = open_title();
    click(*m.find_button(t("id_create_character")));
    EXPECT_EQ(m.screen(), "vocation");
    m.choose(3);  // wizard, female
    click(*m.find_button(t("id_ok")));
    ASSERT_EQ(m.screen(), "name");
    ASSERT_TRUE(m.name_field());
    m.name_field()->grab_focus();
    input.type("  Sekar Ayu ");
    EXPECT_EQ(m.name_text(), "  Sekar Ayu ");
    click(*m.find_button(t("id_start_game")));

    // The spaces typed around the name stay in the field and are dropped only in the stored entry.
    engine::Json file = list_file();
    ASSERT_EQ(file.size(), 2u);
    const engine::Json& e = file[1];
    EXPECT_EQ(e["name"], "Sekar Ayu");
    EXPECT_EQ(e["level"], 1);
    EXPECT_EQ(e["vocation"], "wizard");
    EXPECT_EQ(e["gender"], "female");
    for (const char* key : {"skin", "hair_color", "eye_color", "body_color", "helm_color", "body_color2"}) {
        ASSERT_TRUE(e.contains(key)) << key;
        EXPECT_EQ(e[key].get<std::string>().size(), 6u) << key;
    }
    // The world gets the same record as the one in the file, by way of the root's metadata.
    EXPECT_EQ(shell.tree().root().get_meta("current_char"), e);
    // The current scene is asked for only after a frame has run, here and after change_scene()
    // below.
    frame();
    auto* world = dynamic_cast<World*>(shell.tree().current_scene());
    ASSERT_TRUE(world);
    EXPECT_EQ(world->char_data()["name"], "Sekar Ayu");

    // Back at the title, a new screen lists the character and selects the first entry.
    shell.tree().change_scene("scenes/main_menu");
    frame();
    auto* again = dynamic_cast<MainMenu*>(shell.tree().current_scene());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->characters().size(), 2u);
    // A fresh title starts at the first entry, Aru, and not at the character just played at index
    // 1.
    EXPECT_EQ(again->characters().selected(), 0);
    EXPECT_TRUE(shows(*again, "Sekar Ayu"));
}

TEST_F(TitleTest, ANewCharacterOverADeletedOnesSaveStartsFreshAndKeepsTheOldSave) {
    list_path = engine::user_path(MainMenuCharacters::CHAR_PATH);
    write_names({});
    // The save the list no longer names, and a copy an earlier creation already set aside.
    const std::string save = Inventory::save_path("Dewi");
    // Level, vocation, gender and position all differ from what a new warrior should have, so
    // anything carried over from this save would show in the checks below.
    const std::string old_save =
        R"({"level": 7, "gender": "female", "vocation": "wizard", "gold": 4321, "pos": [3, 4, 0]})";
    engine::write_text(save, old_save);
    // With ".old" already taken, the save set aside has to move on to ".old.1". Writing over
    // ".old" would lose the earlier copy.
    engine::write_text(save + ".old", "earlier");

    auto& m = open_title();
    click(*m.find_button(t("id_create_character")));
    m.choose(0);  // warrior, male
    click(*m.find_button(t("id_ok")));
    m.name_field()->grab_focus();
    input.type("Dewi");
    click(*m.find_button(t("id_start_game")));

    EXPECT_EQ(engine::read_text(save + ".old"), std::string("earlier"));
    EXPECT_EQ(engine::read_text(save + ".old.1"), old_save);
    frame();
    auto* world = dynamic_cast<World*>(shell.tree().current_scene());
    ASSERT_TRUE(world);
    const Inventory& inv = Inventory::instance();
    EXPECT_EQ(inv.level, 1);
    EXPECT_EQ(inv.vocation, "warrior");
    EXPECT_NE(inv.gold, 4321);
    // The old save's position is not used: the new character stands on the start tile.
    EXPECT_EQ(world->movement().tile_pos, world->movement().start_tile);
    // The new character saves under the plain name; the old one stays set aside.
    Inventory::instance().save();
    auto fresh = engine::load_json_file(save);
    ASSERT_TRUE(fresh && fresh->is_object());
    EXPECT_EQ((*fresh)["vocation"], "warrior");
    EXPECT_EQ(engine::read_text(save + ".old.1"), old_save);
}

TEST_F(TitleTest, NameScreenRefusesBlankAndTakenNamesAndLongNames) {
    write_names({"Bram"});
    auto& m = open_title();
    m.set_screen("vocation");
    m.confirm_vocation();
    auto* field = m.name_field();
    ASSERT_TRUE(field);
    field->grab_focus();

    input.type("   ");
    click(*m.find_button(t("id_start_game")));
    EXPECT_EQ(m.error_line()->text(), t("id_name_empty"));

    // Clears the blanks left by the refused attempt, since typing adds to what the field holds.
    field->set_text("");
    field->grab_focus();
    input.type("bRAM");
    click(*m.find_button(t("id_start_game")));
    EXPECT_EQ(m.error_line()->text(), t("id_character_already_exist"));
    EXPECT_EQ(field->text(), "bRAM");  // the field keeps its text
    EXPECT_EQ(m.characters().size(), 1u);
    EXPECT_EQ(m.screen(), "name");

    // Twenty characters, not bytes: a 21st cannot be typed, in any script.
    for (const char* ch : {"a", "\u0e01"}) {
        field->set_text("");
        field->grab_focus();
        for (int i = 0; i < 25; ++i) input.type(ch);
        std::string expected;
        for (int i = 0; i < 20; ++i) expected += ch;
        EXPECT_EQ(field->text(), expected);
    }
}

TEST_F(TitleTest, SwatchesKeepTheFacingAndRandomKeepsTheName) {
    auto& m = open_title();
    m.choose(0);
    m.set_screen("vocation");
    m.confirm_vocation();
    m.name_field()->grab_focus();
    input.type("Aruna");
    // Two turns bring the figure round to face away, a direction that a reset to "down" could not
    // be mistaken for.
    click(*m.find_button("Putar"));
    click(*m.find_button("Putar"));
    ASSERT_TRUE(m.preview());
    EXPECT_EQ(m.preview()->facing(), "up");

    const auto& skins = m.swatches("skin");
    ASSERT_EQ(skins.size(), Outfit::SKINS.size());
    MainMenuPreview* before = m.preview();
    click(*skins[3]);
    EXPECT_EQ(m.pending()["skin"], std::string(Outfit::SKINS[3]));
    EXPECT_EQ(m.preview(), before);  // not rebuilt
    EXPECT_EQ(m.preview()->facing(), "up");
    // Compares the preview with an outfit built anew from the pending record, so the figure on
    // show and the data to be saved cannot drift apart unnoticed.
    EXPECT_EQ(m.preview()->outfit().slot_colors(), Outfit::from_data(m.pending())->slot_colors());

    // Random turns the figure back to the front, but must leave the name, vocation and gender the
    // player has chosen.
    click(*m.find_button(t("id_random")));
    EXPECT_EQ(m.preview()->facing(), "down");
    EXPECT_EQ(m.name_field()->text(), "Aruna");
    EXPECT_EQ(m.pending()["vocation"], "warrior");
    EXPECT_EQ(Outfit::gender_of(m.pending()), "male");
}

TEST_F(TitleTest, HelmetRowOnlyForTheMaleHeads) {
    struct Case {
        int choice;
        const char* label;  // "" when the row is absent
    } cases[] = {{0, "Helm"}, {1, ""}, {2, "Topi"}, {3, ""}};
    auto& m = open_title();
    for (const auto& c : cases) {
        m.choose(c.choice);
        m.confirm_vocation();
        // An absent row is seen as an empty set of swatches. Both labels are checked in every
        // round, so a row left over from the previous choice would be caught.
        bool row = !m.swatches("helm_color").empty();
        EXPECT_EQ(row, *c.label != 0) << c.choice;
        EXPECT_EQ(shows(m, "Helm"), std::string(c.label) == "Helm") << c.choice;
        EXPECT_EQ(shows(m, "Topi"), std::string(c.label) == "Topi") << c.choice;
        if (row) {
            EXPECT_EQ(m.swatches("helm_color").size(), Outfit::HELM_COLORS.size());
        }
    }
}

TEST_F(TitleTest, ImportBringsBackASavedCharacter) {
    write_names({"Bram"});
    engine::write_text(Inventory::save_path("Dewi"), R"({"level": 7, "gender": "female", "vocation": "wizard"})");
    // Valid JSON, but an array and not an object, so it is answered like a save that does not
    // exist.
    engine::write_text(Inventory::save_path("Broken"), "[1, 2]");
    auto& m = open_title();
    struct Case {
        const char* typed;
        const char* error;
    } cases[] = {
        {" ", "id_name_empty"},
        {"BRAM", "id_character_already_exist"},
        {"Nobody", "id_name_not_available"},
        {"Broken", "id_name_not_available"},
        {" Dewi ", ""},
    };
    for (const auto& c : cases) {
        click(*m.find_button(t("id_add_character_name")));
        ASSERT_TRUE(m.dialog());
        m.name_field()->grab_focus();
        input.type(c.typed);
        click(*m.find_button(t("id_ok")));
        // A refusal keeps the dialog open with its message. It has to be cancelled here, because
        // the next round begins by pressing the button on the screen behind it.
        if (*c.error) {
            ASSERT_TRUE(m.dialog()) << c.typed;
            EXPECT_EQ(m.error_line()->text(), t(c.error)) << c.typed;
            click(*m.find_button(t("id_cancel")));
        }
        EXPECT_FALSE(m.dialog()) << c.typed;
    }
    ASSERT_EQ(m.characters().size(), 2u);
    // Copied and not bound by reference, as the list it is taken from may be a temporary that ends
    // with this statement.
    const engine::Json e = list_file()[1];
    EXPECT_EQ(e["name"], "Dewi");
    EXPECT_EQ(e["level"], 7);
    EXPECT_EQ(e["vocation"], "wizard");
    EXPECT_EQ(e["gender"], "female");
    EXPECT_EQ(m.characters().selected(), 1);
    EXPECT_EQ(m.screen(), "main");  // not taken into the world
}

TEST_F(TitleTest, LanguageSwitchClosesTheDialogAndRedrawsEveryText) {
    write_names({"Bram"});
    auto& m = open_title();
    m.set_screen("vocation");
    click(*m.find_button(t("id_ok")));  // the name screen
    ASSERT_EQ(m.screen(), "name");
    m.name_field()->grab_focus();
    input.type("Aruna");
    m.open_options();
    ASSERT_TRUE(m.dialog());
    // Kept before the switch, because t() answers in the current language from then on.
    const std::string english = t("id_start_game");

    m.next_language();  // en -> es
    EXPECT_EQ(Lang::instance().code(), "es");
    EXPECT_FALSE(m.dialog());
    EXPECT_EQ(m.screen(), "name");
    EXPECT_EQ(m.name_field()->text(), "Aruna");
    EXPECT_NE(t("id_start_game"), english);
    EXPECT_TRUE(shows(m, t("id_start_game")));
    EXPECT_FALSE(shows(m, english));

    // The flag goes round all seven and back.
    for (int i = 0; i < 6; ++i) m.next_language();
    EXPECT_EQ(Lang::instance().code(), "en");
}

TEST_F(TitleTest, OptionSlidersSetOneVolumeEach) {
    auto& sound = Sound::instance();
    // Two different values, so sliders wired to the wrong volume would show at once. Both are
    // exact in float.
    sound.set_volumes(0.5, 0.25);
    auto& m = open_title();
    ASSERT_EQ(named(m.content(), "options").size(), 1u);
    click(*named(m.content(), "options")[0]);
    ASSERT_TRUE(m.dialog());
    ASSERT_TRUE(m.music_slider() && m.sfx_slider());
    EXPECT_FLOAT_EQ(m.music_slider()->value(), 0.5f);
    EXPECT_FLOAT_EQ(m.sfx_slider()->value(), 0.25f);
    m.music_slider()->set_value(0.8f);
    // The slider holds a float, and 0.8f widened to double is about 0.800000012. Comparing with a
    // plain 0.8 would fail.
    EXPECT_DOUBLE_EQ(sound.music_volume(), double(0.8f));
    EXPECT_DOUBLE_EQ(sound.sfx_volume(), 0.25);
    m.sfx_slider()->set_value(0.0f);
    EXPECT_DOUBLE_EQ(sound.sfx_volume(), 0.0);
    EXPECT_DOUBLE_EQ(sound.music_volume(), double(0.8f));
    click(*m.find_button(t("id_close")));
    EXPECT_FALSE(m.dialog());
    // Sound is one shared instance, so full volume is put back for whatever runs next.
    sound.set_volumes(1, 1);
}

}  // namespace
}  // namespace tavri::test
