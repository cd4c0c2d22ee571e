// The first-run welcome: once per character and mode, only for brand-new characters, and
// a file that keeps any character name apart from every other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/data_services.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/window_stack.hpp"
#include "screens/modal/welcome_letter.hpp"
#include "screens/modal/welcomed_file.hpp"

namespace tavri {
namespace {

// The marks are kept in one file at a fixed path. It is removed before each test so that names
// start unknown, and after each so that no mark reaches a test that comes later.
class WelcomeTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(WelcomedFile::path()); }
    void TearDown() override { std::filesystem::remove(WelcomedFile::path()); }
};

TEST_F(WelcomeTest, ANewCharacterGetsTheLetterOncePerMode) {
    // first_check asks and records in one call, which is why the same arguments give false the
    // second time. Name and online flag form the key; level and quests only decide whether a
    // letter is due.
    EXPECT_TRUE(WelcomedFile::first_check("Sari", false, 1, false));
    EXPECT_FALSE(WelcomedFile::first_check("Sari", false, 1, false)) << "second offline entry";
    EXPECT_TRUE(WelcomedFile::first_check("Sari", true, 1, false)) << "first entry on the server";
    EXPECT_FALSE(WelcomedFile::first_check("Sari", true, 1, false));
    EXPECT_TRUE(WelcomedFile::first_check("Bayu", false, 1, false)) << "another character is apart";
}

TEST_F(WelcomeTest, AnExperiencedCharacterIsMarkedWithoutALetter) {
    struct Case {
        int64_t level;
        bool quests;
    };
    for (Case c : {Case{2, false}, Case{1, true}, Case{7, true}}) {
        // The quest flag goes into the name too, giving Lama2, Lama1q and Lama7q. A name used
        // twice would find the mark of an earlier case and prove nothing.
        const std::string name = "Lama" + std::to_string(c.level) + (c.quests ? "q" : "");
        EXPECT_FALSE(WelcomedFile::first_check(name, false, c.level, c.quests)) << name;
        EXPECT_TRUE(WelcomedFile::seen(name, false)) << name << " is recorded as seen";
        EXPECT_FALSE(WelcomedFile::seen(name, true)) << name << " online is still to check";
        // Back at level 1 with nothing done (a reset save) it still gets no letter.
        EXPECT_FALSE(WelcomedFile::first_check(name, false, 1, false)) << name;
    }
    EXPECT_FALSE(WelcomedFile::first_check("", false, 1, false)) << "a nameless character is never checked";
    EXPECT_FALSE(WelcomedFile::seen("", false));
}

TEST_F(WelcomeTest, KeysReplaceSlashesAndHostileNamesStayApart) {
    EXPECT_EQ(WelcomedFile::key("a/b/c", true), "a_b_c|online");
    EXPECT_EQ(WelcomedFile::key("Sari", false), "Sari|offline");
    // Names that would break an unquoted key line, each marked on its own.
    const std::string hostile[] = {"a=b", "x]y", "[seen]", "line\nbreak", "\"q\"", ";c", " pad ", "x|online"};
    for (const std::string& n : hostile) EXPECT_TRUE(WelcomedFile::first_check(n, false, 1, false)) << n;
    // The file is read back through the config parser, so a name that broke its line would show up
    // as an extra section or a wrong number of keys. Eight names must give eight keys.
    engine::ConfigFile f;
    ASSERT_TRUE(f.load(WelcomedFile::path()));
    EXPECT_EQ(f.sections(), std::vector<std::string>{"seen"}) << "no name opened a section of its own";
    EXPECT_EQ(f.keys("seen").size(), std::size(hostile));
    for (const std::string& n : hostile) {
        EXPECT_TRUE(WelcomedFile::seen(n, false)) << n;
        EXPECT_FALSE(WelcomedFile::seen(n, true)) << n;
    }
    EXPECT_FALSE(WelcomedFile::seen("a", false)) << "\"a=b\" marked no \"a\"";
    EXPECT_FALSE(WelcomedFile::seen("x", false)) << "\"x]y\" marked no \"x\"";
    // "x|online" offline is not the character "x" online.
    EXPECT_FALSE(WelcomedFile::seen("x", true));
}

TEST_F(WelcomeTest, LetterGreetsByNameShownLiterally) {
    const std::string letter = WelcomeLetter::letter("[b]Raja[/b]");
    // plain strips the markup, so brackets that are still there must have come through as text,
    // not as a bold tag.
    const std::string plain = engine::RichText::plain(letter);
    EXPECT_NE(plain.find("[b]Raja[/b]"), std::string::npos) << plain;
    for (const char* must : {"Zodava", "Petromax", "!"}) EXPECT_NE(plain.find(must), std::string::npos) << must;
    EXPECT_EQ(WelcomeLetter::chat_line("Sari"),
              "Selamat datang di Kota Zodava, Sari! Temui Petromax untuk memulai petualanganmu.");
    EXPECT_EQ(engine::RichText::plain(WelcomeLetter::chat_line("[b]Raja[/b]")),
              "Selamat datang di Kota Zodava, [b]Raja[/b]! Temui Petromax untuk memulai petualanganmu.");
}

TEST_F(WelcomeTest, LetterFrameFollowsTheWindow) {
    DataServices::start(false);
    // 470 x 400 is the largest frame before scaling; bigger windows are met by the factor k alone,
    // as the 1000 high host below shows with 940 x 800.
    EXPECT_EQ(WelcomeLetter::frame_size({1280, 720}), (engine::Vec2{470, 400}));
    // 600 x 400: k = 0.8, so 600 / 0.8 - 40 = 710 wide is capped and 400 / 0.8 - 30 = 470 too.
    EXPECT_EQ(WelcomeLetter::frame_size({600, 400}), (engine::Vec2{470, 400}));
    // 400 x 300: k = 0.8 -> 460 x 345.
    EXPECT_EQ(WelcomeLetter::frame_size({400, 300}), (engine::Vec2{460, 345}));

    engine::Control host;
    engine::WindowStack stack;
    host.set_size({1400, 1000});
    WelcomeLetter* w = WelcomeLetter::open(host, stack, "Sari");
    // No frame loop runs here, so the test calls apply itself after opening and again after
    // closing, before it reads visible and input_free.
    stack.apply();
    EXPECT_TRUE(w->visible);
    EXPECT_FALSE(stack.input_free()) << "the world waits while the letter is read";
    w->arrange();
    EXPECT_EQ(w->panel().size(), (engine::Vec2{470 * 2, 400 * 2})) << "k = 2 at 1000 high";
    EXPECT_EQ(w->start_button().size(), (engine::Vec2{400, 80}));
    w->start_button().pressed.emit();
    stack.apply();
    // The letter is only marked for freeing at this point, so w can still be read.
    EXPECT_TRUE(w->finished());
    EXPECT_FALSE(w->visible);
    EXPECT_TRUE(w->queued_for_free());
    EXPECT_TRUE(stack.input_free());
}

}  // namespace
}  // namespace tavri

#include "core/inventory.hpp"
#include "screens/modal/first_run_welcome.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri {
namespace {

class FirstRunWelcomeTest : public test::WorldSceneTest {
protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        std::filesystem::remove(WelcomedFile::path());
    }
    int greetings(const World& w, const std::string& name) const {
        int n = 0;
        // The whole line must match, with the name filled in, and only this world's own chat is
        // searched.
        for (const auto& l : w.chat_lines()) n += l.text == WelcomeLetter::chat_line(name);
        return n;
    }
};

TEST_F(FirstRunWelcomeTest, TheWorldsNewCharacterIsGreetedOnItsFirstEntryOnly) {
    // The slash becomes an underscore in the key, Tamu_Baru|offline, while the greeting is
    // expected with the name unchanged.
    World* w = enter({"S...", "...."}, "Tamu/Baru");
    ASSERT_TRUE(w && w->built());
    WelcomeLetter* letter = FirstRunWelcome::check(*w, Inventory::instance(), w->layer());
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->parent(), &w->layer());
    EXPECT_EQ(greetings(*w, "Tamu/Baru"), 1);
    EXPECT_TRUE(WelcomedFile::seen("Tamu/Baru", false));

    // The second world has its own chat, so 0 greetings here means that nothing was added on this
    // entry; the mark that stops it is in the file.
    World* again = enter({"S...", "...."}, "Tamu/Baru");
    ASSERT_TRUE(again && again->built());
    EXPECT_EQ(FirstRunWelcome::check(*again, Inventory::instance(), again->layer()), nullptr);
    EXPECT_EQ(greetings(*again, "Tamu/Baru"), 0);

    World* old = enter({"S...", "...."}, "Veteran");
    // check takes the level from the inventory it is given, so it is raised after entering and
    // before the call. No letter results, yet the name is marked.
    Inventory::instance().level = 2;
    EXPECT_EQ(FirstRunWelcome::check(*old, Inventory::instance(), old->layer()), nullptr);
    EXPECT_EQ(greetings(*old, "Veteran"), 0);
    EXPECT_TRUE(WelcomedFile::seen("Veteran", false));
}

}  // namespace
}  // namespace tavri
