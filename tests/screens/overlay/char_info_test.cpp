// The character window: the weapon line with and without a weapon, the monster list and
// its total, the crafter's stations, the gathering page, and redrawing on a change while
// the window is shown.
#include <gtest/gtest.h>

#include "../hud_fixture.hpp"
#include "core/crafting.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/char_info_rules.hpp"
#include "screens/overlay/char_info_window.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// Works on the world and inventory that HudTest sets up. The stats and equipment are copied before
// a test changes them, and TearDown writes the copies back, so a test may set kills or a weapon
// freely.
class CharInfoTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        saved_ = inv().stats;
        saved_equip_ = inv().equip;
        // A fresh record means that kill counts come from what the test itself writes. The
        // equipment is left as it was, so a test that needs bare hands erases the weapon itself.
        inv().stats = StatsRecord{};
    }
    void TearDown() override {
        inv().stats = saved_;
        inv().equip = saved_equip_;
    }
    // Finds the window by its dynamic type among the children of the head-up layer. The layer
    // keeps ownership, and the result is null when no child is a CharInfoWindow, so callers check
    // it before use.
    CharInfoWindow* window() {
        for (auto& c : hud->layer().children())
            if (auto* w = dynamic_cast<CharInfoWindow*>(c.get())) return w;
        return nullptr;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& s) {
        return std::find(texts.begin(), texts.end(), s) != texts.end();
    }
    StatsRecord saved_;
    std::map<std::string, int64_t> saved_equip_;
};

TEST_F(CharInfoTest, WithoutAWeaponTheDamageIsZeroAndNoBadgeIsShown) {
    inv().equip.erase("weapon");
    // Starts non-empty so that the check for "" proves the call clears the string rather than
    // leaving it untouched.
    std::string badges = "x";
    EXPECT_EQ(CharInfoRules::weapon_damage(inv(), &badges), "0-0");
    EXPECT_EQ(badges, "");
    const auto p = CharInfoRules::profile(inv(), world->char_data());
    EXPECT_NE(p.fight.find("+ senjata 0-0  " "     DEF"), std::string::npos) << p.fight;
    EXPECT_EQ(p.fight.find("[img"), std::string::npos);
    // Searching backwards from position 0 can match at index 0 alone, so this tests how the text
    // starts.
    EXPECT_EQ(p.protect.rfind("Proteksi: Hit ", 0), 0u) << p.protect;

    inv().equip["weapon"] = 97;  // {"hit": [3, 5]}
    EXPECT_EQ(CharInfoRules::weapon_damage(inv(), &badges), "3-5");
    EXPECT_NE(badges.find("[img"), std::string::npos);
}

TEST_F(CharInfoTest, KillsOfRemovedMonstersCountInTheTotalOnlyAndRowsAreSortedByCount) {
    const Json& monsters = Items::instance().monsters();
    ASSERT_GE(monsters.size(), 2u);
    auto it = monsters.begin();
    // The declarators run in order, so a takes the first key before the iterator moves on for b.
    const std::string a = it.key(), b = (++it).key();
    // The total is 2 + 9 + 5 = 16, but monster_gone is not in the monster table, so two kinds
    // count as seen. With 9 kills b comes before a with 2.
    inv().stats.kills = {{a, 2}, {b, 9}, {"monster_gone", 5}};
    const auto m = CharInfoRules::monsters(inv());
    EXPECT_EQ(m.total, 16);
    EXPECT_EQ(m.seen, 2);
    EXPECT_EQ(m.known, static_cast<int64_t>(monsters.size()));
    EXPECT_EQ(m.head, "Total dikalahkan: 16   (2 / " + std::to_string(monsters.size()) + " jenis)");
    ASSERT_EQ(m.rows.size(), monsters.size());
    EXPECT_EQ(m.rows[0].monster, b);
    EXPECT_EQ(m.rows[1].monster, a);
    for (const auto& r : m.rows) EXPECT_NE(r.monster, "monster_gone");
    // Rows 0 and 1 are the killed monsters, sorted by count. The first pair compared by name is
    // therefore rows 2 and 3.
    for (size_t i = 3; i < m.rows.size(); ++i) EXPECT_LE(m.rows[i - 1].name, m.rows[i].name) << "unkilled by name";
}

TEST_F(CharInfoTest, AStationIdGivesOneHeadingAndServicesAndBlankIdsNone) {
    // This has to be a copy, because the shared configuration is replaced below and put back from
    // it.
    const Json packaged = Crafting::cfg();
    Json cfg = packaged;
    cfg["stations"] = Json::array({Json{{"id", "smith"}}, Json{{"id", "smith"}}, Json{{"id", ""}},
                                   Json{{"id", "repair"}, {"service", true}}, Json{{"id", "alchemy"}}});
    Crafting::set_cfg(cfg);
    const auto c = CharInfoRules::crafter(inv());
    // Put back before the first check, so a failing check can't leave the altered stations to
    // later tests.
    Crafting::set_cfg(packaged);
    int headings = 0;
    // Each line that holds the level text adds 1. The two smith entries give one heading and
    // alchemy another, while the blank id and the service give none, hence 2.
    for (const auto& l : c.lines) headings += l.text.find("   Lv ") != std::string::npos;
    EXPECT_EQ(headings, 2);
    // The index is fixed, so a line added above the total in the crafter page moves it and fails
    // here.
    EXPECT_EQ(c.lines[4].text, "Total barang dibuat: 0");
    EXPECT_EQ(c.lines.back().text, "Belum pernah membuat barang. Bicara dengan Pandai Besi atau Alkemis untuk mulai.");
    EXPECT_TRUE(c.rows.empty());
}

TEST_F(CharInfoTest, TheFishPageOfANewFisherShowsNothingHarvested) {
    const auto g = CharInfoRules::gathering(inv(), "fish");
    EXPECT_EQ(g.result, "Hasil panen: 0 item");
    EXPECT_NE(g.info.find("Total panen: 0"), std::string::npos) << g.info;
    for (const auto& r : g.rows) EXPECT_EQ(r.count, 0);
    EXPECT_EQ(CharInfoRules::gathering(inv(), "hide").result.rfind("Hasil kuliti:", 0), 0u);
}

TEST_F(CharInfoTest, TheShownWindowRedrawsWhenTheCharacterChanges) {
    CharInfoWindow* w = window();
    ASSERT_NE(w, nullptr) << "the table holds the character window, not a stand-in";
    hud->toggle_charinfo();
    frame();
    EXPECT_TRUE(hud->screens().character().is_open());
    w->set_tab(CharInfoWindow::monster_tab);
    const std::string first = Items::instance().monsters().begin().key();
    inv().stats.kills = {{first, 4}};
    // Assigning the kills sends no signal, so the test emits it. No frame runs before the check,
    // which means the page has to be rebuilt during the emit itself.
    inv().changed.emit();
    EXPECT_TRUE(has(w->page_texts(), "x 4"));
    w->set_tab(CharInfoWindow::gathering_tab);
    w->set_kind(2);
    hud->toggle_charinfo();
    frame();
    EXPECT_FALSE(hud->screens().character().is_open());
    hud->toggle_charinfo();
    EXPECT_EQ(w->tab(), CharInfoWindow::gathering_tab) << "the tab stays across hiding";
    EXPECT_EQ(w->kind(), 2);
}

}  // namespace
}  // namespace tavri::test
