// The in-game menu: its volumes, its flags and the buttons that reach the world screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_services.hpp"
#include "core/lang.hpp"
#include "core/sound.hpp"
#include "engine/audio/null_audio.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/paths.hpp"
#include "engine/ui/window_stack.hpp"
#include "screens/overlay/in_game_menu.hpp"

namespace tavri {
namespace {

// Writes each call down as text in the order it came, so one comparison of the list shows a
// missing call, an extra one, a wrong order and a wrong language code alike.
struct RecordingActions : InGameMenu::Actions {
    std::vector<std::string> calls;
    void switch_language(std::string_view code) override { calls.push_back("lang:" + std::string(code)); }
    void open_guild() override { calls.push_back("guild"); }
    void open_friends() override { calls.push_back("friends"); }
    void open_ranking() override { calls.push_back("ranking"); }
    void quit_to_menu() override { calls.push_back("quit"); }
};

class InGameMenuTest : public ::testing::Test {
protected:
    // Sound is a shared instance that is handed a pointer to this member, so TearDown has to
    // detach it before the fixture is destroyed.
    engine::NullAudio audio;
    RecordingActions actions;
    engine::WindowStack stack;
    void SetUp() override {
        DataServices::start(false);
        Sound::instance().set_backend(&audio);
        Sound::instance().reload();
        // Set after reload, which would otherwise bring back stored volumes. The two values
        // differ, so a menu that swapped the sliders would fail.
        Sound::instance().set_volumes(0.7, 0.4);
    }
    void TearDown() override {
        // Volumes are stored, so they are set back to full here for whatever runs next.
        Sound::instance().set_volumes(1, 1);
        Sound::instance().set_backend(nullptr);
    }
    // Steps the sound by 0.01 s, then takes the voice with the highest key and returns its file
    // name without folder or extension. The result is empty when no voice exists.
    std::string last_sound() {
        Sound::instance().process(0.01);
        return audio.voices().empty() ? "" : std::filesystem::path(audio.voices().rbegin()->second.path).stem().string();
    }
};

TEST_F(InGameMenuTest, SlidersSetOneVolumeAndKeepTheOther) {
    InGameMenu menu(actions, stack);
    EXPECT_FLOAT_EQ(menu.music_slider().value(), 0.7f);
    EXPECT_FLOAT_EQ(menu.sfx_slider().value(), 0.4f);
    EXPECT_FLOAT_EQ(menu.music_slider().step, 0.05f);
    EXPECT_EQ(menu.music_slider().size(), (engine::Vec2{268, 16}));

    menu.music_slider().set_value(0.33f);
    // 0.33 / 0.05 is 6.6, which rounds to 7 steps, and 7 * 0.05 = 0.35.
    EXPECT_DOUBLE_EQ(Sound::instance().music_volume(), 0.35) << "kept to steps of 0.05";
    // The slider holds a float, and 0.4 as a float is about 6e-9 off, so the untouched volume is
    // compared with a tolerance.
    EXPECT_NEAR(Sound::instance().sfx_volume(), 0.4, 1e-6);
    // Zero is a real setting. It must stay silent after the reload below too, not turn into a
    // default.
    menu.sfx_slider().set_value(0.f);
    EXPECT_NEAR(Sound::instance().music_volume(), 0.35, 1e-6);
    EXPECT_NEAR(Sound::instance().sfx_volume(), 0.0, 1e-6);

    // Both are stored, so the next start plays at them.
    Sound::instance().reload();
    EXPECT_NEAR(Sound::instance().music_volume(), 0.35, 1e-6);
    EXPECT_NEAR(Sound::instance().sfx_volume(), 0.0, 1e-6);

    // Opening again shows the volumes as they are now (the title's options may have moved them).
    Sound::instance().set_volumes(0.5, 0.9);
    menu.toggle();
    stack.apply();
    EXPECT_FLOAT_EQ(menu.music_slider().value(), 0.5f);
    EXPECT_FLOAT_EQ(menu.sfx_slider().value(), 0.9f);
}

TEST_F(InGameMenuTest, FlagsAndButtonsReachTheWorld) {
    InGameMenu menu(actions, stack);
    // Stops the test on a mismatch, because a fixed index into the flags is used below.
    ASSERT_EQ(menu.flags().size(), Lang::LANGS.size());
    for (size_t i = 0; i < menu.flags().size(); ++i) {
        // Flags stand 40 apart from x = 14, so the fifth one (index 4) is at 14 + 160 = 174.
        EXPECT_FLOAT_EQ(menu.flags()[i]->position().x, 14 + 40 * float(i));
        EXPECT_FLOAT_EQ(menu.flags()[i]->position().y, 40);
    }
    // Index 4 has to be Polish, so a change to the order of Lang::LANGS also changes the code
    // expected below.
    menu.flags()[4]->pressed.emit();
    menu.guild_button().pressed.emit();
    menu.friends_button().pressed.emit();
    menu.ranking_button().pressed.emit();
    menu.exit_button().pressed.emit();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"lang:pl", "guild", "friends", "ranking", "quit"}));
    // Two buttons of 130 with a gap of 8 fill the 268 that the ranking button takes alone: 16 +
    // 130 + 8 = 154, where the exit button starts. Rows are 42 apart, 34 for the button and 8 for
    // the gap.
    EXPECT_EQ(menu.guild_button().rect(), (engine::Rect{16, 194, 130, 34}));
    EXPECT_EQ(menu.ranking_button().rect(), (engine::Rect{16, 236, 268, 34}));
    EXPECT_EQ(menu.exit_button().rect(), (engine::Rect{154, 278, 130, 34}));
}

TEST_F(InGameMenuTest, ToggleAndBackPlayTheWindowSounds) {
    InGameMenu menu(actions, stack);
    EXPECT_FALSE(menu.is_open()) << "hidden at start";
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(menu.size(), (engine::Vec2{300, 332}));
    EXPECT_FALSE(menu.holds_input) << "the world goes on under the menu";
    menu.toggle();
    stack.apply();
    EXPECT_TRUE(menu.is_open());
    EXPECT_TRUE(menu.visible);
    EXPECT_EQ(last_sound(), "ui_window_open");
    menu.back_button().pressed.emit();
    // The stack is applied after each opening or closing and before the state and the sound are
    // checked.
    stack.apply();
    EXPECT_FALSE(menu.is_open());
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(last_sound(), "ui_window_close");
    // Escape on top closes it the same way.
    menu.toggle();
    stack.apply();
    EXPECT_TRUE(stack.escape());
    stack.apply();
    EXPECT_FALSE(menu.is_open());
    EXPECT_EQ(last_sound(), "ui_window_close");
    // Opening and closing stay within the menu, so none of the world's actions may have been
    // called.
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(InGameMenuTest, TextsFollowTheLanguage) {
    Lang::instance().set_language("en", false);
    InGameMenu en(actions, stack);
    // Copied before the language changes, so the comparison at the end holds the English text
    // whatever the first menu does afterwards.
    const std::string en_back = en.back_button().text;
    Lang::instance().set_language("id", false);
    InGameMenu id(actions, stack);
    EXPECT_EQ(id.title().text(), Lang::instance().t("id_ingame_menu"));
    // A literal, unlike the title, which is compared with a lookup. It proves that the language
    // really switched.
    EXPECT_EQ(id.back_button().text, "Kembali");
    EXPECT_NE(en_back, "Kembali");
}

}  // namespace
}  // namespace tavri
