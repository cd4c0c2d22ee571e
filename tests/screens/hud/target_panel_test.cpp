#include <gtest/gtest.h>

#include <memory>

#include "core/data_services.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_progress_bar.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/hud/target_panel.hpp"
#include "screens/hud/target_panel_rules.hpp"
#include "world/monster.hpp"
#include <map>

namespace tavri::test {
namespace {

using Kind = TargetPanelRules::Kind;
constexpr double STEP = 0.125;  // exact in binary, so the sums of frames are too

std::unique_ptr<Monster> monster(double hp, double hp_max, const char* name = "Serigala") {
    auto m = std::make_unique<Monster>();
    if (name) m->def = {{"name", name}};
    m->hp = hp;
    m->hp_max = hp_max;
    return m;
}

// The world's table of avatars: players come and go by peer id.
struct Avatars : TargetAvatars {
    std::map<int, Player> table;
    std::optional<Player> player(int peer) const override {
        auto it = table.find(peer);
        if (it == table.end()) return std::nullopt;
        return it->second;
    }
};

// Frames of STEP seconds until the state hides; the seconds that took.
double seconds_until_hidden(TargetPanelRules& s, double limit = 20) {
    double t = 0;
    while (s.shown() && t < limit) {
        s.tick(STEP);
        t += STEP;
    }
    return t;
}

TEST(TargetPanelRules, HitPointTexts) {
    struct Case {
        double hp, hp_max;
        std::string text;
        double bar;
    } cases[] = {
        {37.6, 120, "37 / 120", 31.3333},
        {-15, 120, "0 / 120", 0},
        {120, 120, "120 / 120", 100},
        {5, 0, "5 / 0", 100},  // no maximum: the share is taken of 1 and capped
        {250, 200.9, "250 / 200", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto m = monster(c.hp, c.hp_max);
        TargetPanelRules s;
        ASSERT_TRUE(s.show_monster(m.get()));
        EXPECT_EQ(s.hp_text(), c.text);
        EXPECT_NEAR(s.bar(), c.bar, 0.001);
        EXPECT_EQ(s.bar_fill(), std::string("statusbar_monster_125"));
        EXPECT_EQ(s.name_color(), TargetPanelRules::MONSTER_NAME);
    }
    auto nameless = monster(1, 1, nullptr);
    TargetPanelRules s;
    s.show_monster(nameless.get());
    EXPECT_EQ(s.name(), "?");
}

TEST(TargetPanelRules, PlayersWithoutSentHitPointsShowAFullBarAndAQuestionMark) {
    auto avatars = std::make_shared<Avatars>();
    Avatars& av = *avatars;
    av.table[2].pname = "Sari";
    TargetPanelRules s;
    EXPECT_FALSE(s.show_player(9, avatars));  // no such player
    ASSERT_TRUE(s.show_player(2, avatars));
    EXPECT_EQ(s.kind(), Kind::player);
    EXPECT_EQ(s.hp_text(), "?");
    EXPECT_EQ(s.bar(), 100);
    EXPECT_EQ(s.name(), "Sari");
    EXPECT_EQ(s.name_color(), TargetPanelRules::PLAYER_NAME);
    EXPECT_EQ(s.bar_fill(), std::string("statusbar_health_125"));
    av.table[2].hp = 40, av.table[2].hp_max = 160;
    s.tick(STEP);
    EXPECT_EQ(s.hp_text(), "40 / 160");
    EXPECT_EQ(s.bar(), 25);

    // Name and colour are set when the player is first shown; a repeat only restarts the timer.
    av.table[5] = {"Budi", 12, true};
    ASSERT_TRUE(s.show_player(5, avatars));
    EXPECT_EQ(s.name(), "Budi  Lv.12");
    EXPECT_EQ(s.name_color(), TargetPanelRules::PVP_NAME);
    av.table[5].pvp = false;
    const uint64_t gen = s.generation();
    for (int i = 0; i < 30; ++i) s.tick(STEP);
    EXPECT_FALSE(s.show_player(5, avatars));
    EXPECT_EQ(s.generation(), gen);
    EXPECT_EQ(s.timer(), 0);
    EXPECT_EQ(s.name_color(), TargetPanelRules::PVP_NAME);

    // A player who leaves is dropped at the next frame.
    av.table.erase(5);
    s.tick(STEP);
    EXPECT_FALSE(s.shown());
    EXPECT_EQ(s.peer(), 0);

    // So is every player once the table itself is gone.
    ASSERT_TRUE(s.show_player(2, avatars));
    avatars.reset();
    s.tick(STEP);
    EXPECT_FALSE(s.shown());
}

TEST(TargetPanelRules, HidesSixSecondsAfterTheLastCallAndWithinOneOfADeath) {
    {  // kept fed: stays; then left alone: 6 s
        auto m = monster(50, 100);
        TargetPanelRules s;
        for (int i = 0; i < 100; ++i) {
            s.tick(STEP);
            s.show_monster(m.get());
        }
        EXPECT_TRUE(s.shown());
        EXPECT_NEAR(seconds_until_hidden(s), TargetPanelRules::HIDE_AFTER, STEP / 2);
    }
    {  // a death 2 s after the last call: hidden 1 s later, not 4 s
        auto m = monster(50, 100);
        TargetPanelRules s;
        s.show_monster(m.get());
        for (int i = 0; i < 16; ++i) s.tick(STEP);
        m->take_damage(500);
        ASSERT_TRUE(m->dead());
        EXPECT_NEAR(seconds_until_hidden(s), 1.0, STEP / 2);
        EXPECT_EQ(s.hp_text(), "0 / 100");
    }
    {  // a death 5.5 s after the last call keeps the nearer end
        auto m = monster(50, 100);
        TargetPanelRules s;
        s.show_monster(m.get());
        for (int i = 0; i < 44; ++i) s.tick(STEP);
        m->take_damage(500);
        EXPECT_NEAR(seconds_until_hidden(s), 0.5, STEP / 2);
    }
    {  // freed while shown: hidden at the next frame, nothing read from it
        auto m = monster(50, 100);
        TargetPanelRules s;
        s.show_monster(m.get());
        m.reset();
        s.tick(STEP);
        EXPECT_FALSE(s.shown());
        EXPECT_EQ(s.monster(), nullptr);
        EXPECT_FALSE(s.show_monster(nullptr));
        EXPECT_FALSE(s.shown());
    }
}

TEST(TargetPanelRules, TheLastMonsterToHitIsShown) {
    auto a = monster(10, 10, "Serigala"), b = monster(20, 20, "Beruang");
    TargetPanelRules s;
    EXPECT_TRUE(s.show_monster(a.get()));
    EXPECT_TRUE(s.show_monster(b.get()));
    EXPECT_EQ(s.name(), "Beruang");
    EXPECT_EQ(s.monster(), b.get());
    EXPECT_TRUE(s.show_monster(a.get()));
    EXPECT_EQ(s.name(), "Serigala");
}

TEST(TargetPanelRules, NameBoxWidth) {
    EXPECT_EQ(TargetPanelRules::box_width(10), 111);
    EXPECT_EQ(TargetPanelRules::box_width(100), 120);
    EXPECT_FLOAT_EQ(TargetPanelRules::box_width(900), 244.2f);
}

TEST(TargetPanel, ShowsTheValuesAndHidesWithItsState) {
    DataServices::start(false);
    engine::FontLibrary::global().use_default_faces(engine::data_dir());
    TargetPanel p;
    EXPECT_FALSE(p.visible);
    auto m = monster(37.6, 120, "Raja Serigala Hutan Kelam Yang Sangat Panjang Sekali Namanya");
    p.show_monster(m.get());
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.name_label().text(), "Raja Serigala Hutan Kelam Yang Sangat Panjang Sekali Namanya");
    EXPECT_EQ(p.hp_label().text(), "37 / 120");
    EXPECT_NEAR(p.bar().value, 31.33, 0.01);
    EXPECT_FLOAT_EQ(p.box_width(), TargetPanelRules::MAX_BOX_W);  // widened up to the limit
    EXPECT_FLOAT_EQ(p.size().x, TargetPanel::ICON + 2 + TargetPanelRules::MAX_BOX_W);
    m->hp = 12;
    p.advance(STEP);
    EXPECT_EQ(p.hp_label().text(), "12 / 120");

    auto av = std::make_shared<Avatars>();
    av->table[4].pname = "Sari";
    p.show_player(4, av);
    EXPECT_EQ(p.hp_label().text(), "?");
    EXPECT_FALSE(p.picture().visible);
    EXPECT_FLOAT_EQ(p.box_width(), TargetPanelRules::BOX_W);
    for (int i = 0; i < 49; ++i) p.advance(STEP);
    EXPECT_FALSE(p.visible);
}

}  // namespace
}  // namespace tavri::test
