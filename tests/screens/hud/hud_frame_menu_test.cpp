// The menu's and the stats' pieces of the head-up frame in a running world: Escape and the
// menu, the status frame's figures, the low-health warning, the welcome after 1.2 s and
// leaving through the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/inventory.hpp"
#include "core/lang.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_progress_bar.hpp"
#include "net/net.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/low_health_warning.hpp"
#include "screens/modal/welcome_letter.hpp"
#include "screens/modal/welcomed_file.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri {
namespace {

const std::vector<std::string> ROWS = {"S.......", "........", "........"};

class HudFrameMenuTest : public test::WorldSceneTest {
protected:
    // The same map is filled by register_actions in SetUp and handed to key_pressed by press, so
    // the world looks its actions up in the bindings it registered.
    engine::InputMap keys;
    void SetUp() override {
        WorldSceneTest::SetUp();
        HudFrame::install();
        World::register_actions(keys);
        // The file of welcomed names lies on disk and outlives a test, so a leftover mark for
        // "Pendatang" would keep the letter away.
        std::filesystem::remove(WelcomedFile::path());
    }
    void TearDown() override {
        // Lang is shared by the whole process and the flag test leaves it at "en", so it goes back
        // to "id" before the next test reads a text.
        Lang::instance().set_language("id", false);
        WorldSceneTest::TearDown();
    }
    HudFrame& hud(World& w) {
        HudFrame* h = HudFrame::of(w);
        EXPECT_NE(h, nullptr);
        return *h;
    }
    void press(World& w, engine::Key k) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::key;
        e.key = k;
        e.pressed = true;
        w.key_pressed(e, keys);
    }
    template <class T>
    int count(engine::Control& host) {
        // Only direct children of the host that are visible count, and a type derived from T
        // counts as T.
        int n = 0;
        for (const auto& c : host.children())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->visible) ++n;
        return n;
    }
};

TEST_F(HudFrameMenuTest, EscapeOpensTheMenuAndClosesItAgain) {
    World* w = enter(ROWS, "Kunci");
    ASSERT_TRUE(w && w->built());
    HudFrame& h = hud(*w);
    ASSERT_NE(h.menu_parts.menu, nullptr);
    EXPECT_FALSE(h.menu_parts.menu->is_open());
    press(*w, engine::Key::escape);
    frame(0.016);
    EXPECT_TRUE(h.menu_parts.menu->is_open());
    EXPECT_TRUE(h.menu_parts.menu->visible);
    const engine::Vec2 vs = h.hud_size();
    // The menu's corner lies 150 left of and 166 above the centre: a 1280 x 720 HUD would put it
    // at (490, 194).
    EXPECT_EQ(h.menu_parts.menu->position(), (engine::Vec2{vs.x / 2 - 150, vs.y / 2 - 166}));
    press(*w, engine::Key::escape);
    frame(0.016);
    EXPECT_FALSE(h.menu_parts.menu->is_open());
    EXPECT_FALSE(h.menu_parts.menu->visible);
}

TEST_F(HudFrameMenuTest, StatusFrameShowsTheCharactersFigures) {
    World* w = enter(ROWS, "Angka");
    ASSERT_TRUE(w && w->built());
    HudFrame& h = hud(*w);
    Inventory& inv = h.inv;
    inv.hp = inv.hp_max() * 0.5;
    inv.mp = 0;
    inv.xp = inv.xp_next() / 4;
    w->player_dead = true;  // no regeneration, so the figures stay as set
    frame(0.016);
    ASSERT_TRUE(h.status.hp && h.status.mp && h.status.xp && h.status.hp_text && h.status.level);
    EXPECT_FLOAT_EQ(h.status.hp->value, 50);
    EXPECT_FLOAT_EQ(h.status.mp->value, 0);
    EXPECT_NEAR(h.status.xp->value, 25, 1);
    // Both figures lose their fraction in the casts: half of a maximum of 125 is 62.5 and reads
    // "62 / 125".
    EXPECT_EQ(h.status.hp_text->text(),
              std::to_string(int64_t(inv.hp_max() * 0.5)) + " / " + std::to_string(int64_t(inv.hp_max())));
    EXPECT_EQ(h.status.level->text(), std::to_string(inv.level));
    inv.level = 7;
    frame(0.016);
    EXPECT_EQ(h.status.level->text(), "7");
    EXPECT_EQ(h.buff_line->text(), "");
    // Shield points are cut, not rounded, so 37.6 reads 37. They show only while shield time is
    // left, which is why shield_t is set as well.
    w->timers.shield_hp = 37.6;
    w->timers.shield_t = 3;
    frame(0.016);
    EXPECT_EQ(h.buff_line->text(), "Shield 37");
}

TEST_F(HudFrameMenuTest, SkillButtonsGreyWhileEmptyOrCoolingDown) {
    World* w = enter(ROWS, "Jurus");
    ASSERT_TRUE(w && w->built());
    HudFrame& h = hud(*w);
    ASSERT_TRUE(h.skill_buttons[0] && h.menu_parts.skill_cooldowns[0]);
    // Button 0 stands for the "attack" slot, so erasing that entry empties it.
    h.inv.equipped.erase("attack");
    frame(0.016);
    EXPECT_EQ(h.skill_buttons[0]->modulate.r, 0.5f) << "an empty slot is grey";
    EXPECT_EQ(h.menu_parts.skill_cooldowns[0]->text(), "");
    h.inv.equipped["attack"] = "tebas";
    // Cooldowns are kept by skill id, not by slot. One frame of 0.016 s leaves about 2.28 s, which
    // rounds up to 3.
    w->timers.skill_cd["tebas"] = 2.3;
    frame(0.016);
    EXPECT_EQ(h.skill_buttons[0]->modulate.r, 0.5f);
    EXPECT_FLOAT_EQ(h.skill_buttons[0]->modulate.a, 0.45f);
    EXPECT_EQ(h.menu_parts.skill_cooldowns[0]->text(), "3") << "seconds left, rounded up";
    // Thirty frames of 0.1 s make 3 s, more than the 2.3 s set above.
    for (int i = 0; i < 30; ++i) frame(0.1);
    EXPECT_EQ(h.menu_parts.skill_cooldowns[0]->text(), "");
    EXPECT_EQ(h.skill_buttons[0]->modulate, (engine::Color{1, 1, 1, 1})) << "ready again";
}

TEST_F(HudFrameMenuTest, LowHealthGlowsAboveTheHudAndSaysSoOnce) {
    World* w = enter(ROWS, "Lemah");
    ASSERT_TRUE(w && w->built());
    HudFrame& h = hud(*w);
    LowHealthWarning* warn = h.menu_parts.low_health;
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->parent(), &w->layer()) << "over the whole window, not inside the scaled layer";
    // Counts the matching lines instead of looking for one, so a warning repeated on each of the
    // five low frames would show as 5, not 1.
    auto said = [&] {
        int n = 0;
        for (const auto& l : w->chat_lines()) n += l.text == LowHealthWarning::LINE;
        return n;
    };
    h.inv.hp = h.inv.hp_max() * 0.3;
    frame(0.016);
    EXPECT_FALSE(warn->visible);
    h.inv.hp = h.inv.hp_max() * 0.2;
    for (int i = 0; i < 5; ++i) frame(0.016);
    EXPECT_TRUE(warn->visible);
    EXPECT_EQ(said(), 1);
    // 0.26 lies just above the quarter that counts as low, so the glow goes out and no second line
    // is said.
    h.inv.hp = h.inv.hp_max() * 0.26;
    frame(0.016);
    EXPECT_FALSE(warn->visible);
    EXPECT_EQ(said(), 1);
}

TEST_F(HudFrameMenuTest, TheWelcomeLetterComesAMomentAfterEntering) {
    World* w = enter(ROWS, "Pendatang");
    ASSERT_TRUE(w && w->built());
    // The letter must not be there yet after this stretch; the 0.15 s frame that follows takes the
    // time past the delay.
    for (double t = 0; t < 1.1; t += 0.1) frame(0.1);
    EXPECT_EQ(count<WelcomeLetter>(w->layer()), 0);
    frame(0.15);
    frame(0);
    EXPECT_EQ(count<WelcomeLetter>(w->layer()), 1);
    EXPECT_TRUE(WelcomedFile::seen("Pendatang", false));
    EXPECT_FALSE(w->input_free()) << "the world waits while the letter is read";
    // Escape puts the letter away; it does not open the menu under it.
    press(*w, engine::Key::escape);
    frame(0);
    frame(0);
    EXPECT_EQ(count<WelcomeLetter>(w->layer()), 0);
    EXPECT_FALSE(hud(*w).menu_parts.menu->is_open());
    EXPECT_TRUE(w->input_free());
}

TEST_F(HudFrameMenuTest, AFlagRebuildsTheWorldInThatLanguage) {
    // The flag makes the tree build the world scene by name, so a factory has to be registered
    // before it is pressed. It passes the shared Inventory, through which the gold reaches the new
    // world.
    tree.scenes().add("scenes/world", [] { return std::make_unique<World>(Inventory::instance(), net().session(), test::picture_map(ROWS)); });
    World* w = enter(ROWS, "Bahasa");
    ASSERT_TRUE(w && w->built());
    hud(*w).inv.gold = 321;
    hud(*w).toggle_menu();
    frame(0.016);
    hud(*w).menu_parts.menu->flags()[1]->pressed.emit();  // "en"
    frame(0);
    auto* again = dynamic_cast<World*>(tree.current_scene());
    // The old world has been replaced by now, so w is only compared with the new pointer and not
    // read.
    ASSERT_TRUE(again && again != w);
    frame(0);
    ASSERT_TRUE(again->built());
    EXPECT_EQ(Lang::instance().code(), "en");
    HudFrame& h = hud(*again);
    EXPECT_EQ(h.inv.gold, 321) << "nothing earned is lost by the reload";
    EXPECT_EQ(h.menu_parts.menu->back_button().text, Lang::instance().t("id_back"));
    // Without this line the check above would also pass if the lookup still gave the Indonesian
    // text.
    EXPECT_NE(h.menu_parts.menu->back_button().text, "Kembali");
    EXPECT_FALSE(h.menu_parts.menu->is_open()) << "the new screen starts with the menu closed";
}

TEST_F(HudFrameMenuTest, TheMenusExitLeavesForTheTitle) {
    World* w = enter(ROWS, "Keluar");
    ASSERT_TRUE(w && w->built());
    HudFrame& h = hud(*w);
    h.toggle_menu();
    frame(0.016);
    h.menu_parts.menu->exit_button().pressed.emit();
    frame(0);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "title");
}

}  // namespace
}  // namespace tavri
