// The workshop: the filter row of a station with more than 40 recipes, the filters and the
// order of a tier, the starting tier, a locked tier that refuses with the level text, crafts
// that count the products of every round, level-up sounds, and a workshop door or a station
// master's record opening the window, which saves on closing.
#include <gtest/gtest.h>

#include "core/crafting.hpp"
#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "../hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/workshop_window.hpp"

namespace tavri::test {
namespace {

constexpr int64_t POTION = 1;     // no quality family, 0.2 kg
constexpr int64_t ORE_T1 = 430;   // res "ore", tier 1
constexpr int64_t WARRIOR_AXE = 310, WIZARD_STAFF = 98;

// Builds a recipe for the test station. The n field is written just for more than one product, so
// the other recipes also cover the case where it is absent.
engine::Json recipe(int64_t out, int64_t tier, engine::Json in, int64_t n = 1) {
    engine::Json r = {{"station", "test"}, {"out", out}, {"tier", tier}, {"in", std::move(in)}};
    if (n > 1) r["n"] = n;
    return r;
}

// Tests the rules without a HUD or a window, on a recipe table that each test sets itself.
class WorkshopRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataServices::start(false);
        inv().bag = {};
        inv().gather.clear();
    }
    void TearDown() override {
        Crafting::use_file("");
        inv().gather.clear();
        inv().bag = {};
    }
    // The inventory is a single shared object, which is why the bag and the skill progress are
    // emptied both before and after a test.
    static Inventory& inv() { return Inventory::instance(); }
    // Replaces the crafting table and then opens the station. The order matters, because opening
    // picks the starting tier from the recipes and unlock levels just set. Entry t - 1 of unlock
    // is the skill level for tier t, so tier 3 needs level 10.
    void table(std::vector<engine::Json> recipes) {
        Crafting::set_cfg({{"stations", {{{"id", "test"}, {"name", "Meja Uji"}}}},
                           {"skills", {{"test", {{"label", "Uji"}}}}},
                           {"unlock", {1, 5, 10, 16, 23, 31, 40, 48}},
                           {"max_level", 50},
                           {"xp_base", 12},
                           {"recipes", std::move(recipes)}});
        rules.open({{"station", "test"}});
    }
    // `count` recipes of tier 1 with products taken from the item table in its order.
    static std::vector<engine::Json> many(size_t count) {
        std::vector<engine::Json> out;
        // Products have to be known items, so their ids come from the item table, where the keys
        // are numbers written as text. If the table has fewer items than count, the list is
        // shorter.
        for (const auto& [k, v] : Items::instance().defs().items()) {
            if (out.size() == count) break;
            out.push_back(recipe(std::stoll(k), 1, engine::Json::array({{{"item", ORE_T1}, {"n", 1}}})));
        }
        return out;
    }
    // Returns the products in row order, so one comparison checks both which recipes pass the
    // filters and how they are sorted.
    std::vector<int64_t> shown() const {
        std::vector<int64_t> ids;
        for (const auto& r : rules.rows()) ids.push_back(engine::json_int(r.recipe, "out", 0));
        return ids;
    }
    WorkshopRules rules{inv()};
};

TEST_F(WorkshopRulesTest, FortyRecipesShowNoFilterRowAndFortyOneDo) {
    // 40 is the largest number of recipes without the filter row; the table with 41 below is the
    // first to show it.
    table(many(40));
    EXPECT_FALSE(rules.filter_row_shown());
    EXPECT_EQ(rules.rows().size(), 40u);
    rules.set_filter(WorkshopRules::Field::ench, 2);
    EXPECT_EQ(rules.rows().size(), 40u) << "without the row the filters do nothing";
    table(many(41));
    EXPECT_TRUE(rules.filter_row_shown());
    EXPECT_EQ(rules.categories().front(), "all");
}

TEST_F(WorkshopRulesTest, FiltersKeepTheirRecipesAndTheTierSortsByFamilyThenEnchant) {
    // These 41 sit in tier 1 and just push the station over the limit, so the filters work on the
    // four recipes of tier 2.
    auto recipes = many(41);
    const engine::Json ore = engine::Json::array({{{"item", ORE_T1}}});
    recipes.push_back(recipe(WARRIOR_AXE, 2, ore));
    recipes.push_back(recipe(WIZARD_STAFF, 2, ore));
    // The potion has a low id but takes an ingredient with v 3, so it sorts behind the plain
    // recipes. Those have equal sort keys and keep their order from the table: 310, 98, 2.
    recipes.push_back(recipe(POTION, 2, engine::Json::array({{{"res", "ore"}, {"tier", 1}, {"v", 3}}})));
    recipes.push_back(recipe(2, 2, ore));
    table(recipes);
    rules.set_tier(2);
    // Families by id / 1000 (all 0 here), then the enchant level: the .3 recipe goes last.
    EXPECT_EQ(shown(), (std::vector<int64_t>{WARRIOR_AXE, WIZARD_STAFF, 2, POTION}));
    // Value 1 keeps the warrior's axe and drops the wizard's staff; value 2 below does the
    // reverse.
    rules.set_filter(WorkshopRules::Field::voc, 1);
    EXPECT_EQ(shown(), (std::vector<int64_t>{WARRIOR_AXE, 2, POTION})) << "products without a class pass";
    rules.set_filter(WorkshopRules::Field::voc, 2);
    EXPECT_EQ(shown(), (std::vector<int64_t>{WIZARD_STAFF, 2, POTION}));
    // 0 switches the class filter off. Without this the enchant checks below would still be
    // narrowed by class.
    rules.set_filter(WorkshopRules::Field::voc, 0);
    // Value 1 keeps the three recipes whose ingredient has no v, while value 3 keeps the one with
    // v 3.
    rules.set_filter(WorkshopRules::Field::ench, 1);
    EXPECT_EQ(shown(), (std::vector<int64_t>{WARRIOR_AXE, WIZARD_STAFF, 2}));
    rules.set_filter(WorkshopRules::Field::ench, 3);
    EXPECT_EQ(shown(), (std::vector<int64_t>{POTION}));
    // No recipe in the tier matches, so the list is empty and the info text falls back to the
    // hint.
    rules.set_filter(WorkshopRules::Field::ench, 4);
    EXPECT_TRUE(rules.rows().empty());
    EXPECT_EQ(rules.info_text(), WorkshopRules::HINT);
    EXPECT_TRUE(rules.tier_has_recipes(2)) << "the tier buttons ignore the filters";
}

TEST_F(WorkshopRulesTest, ALockedTierCanBeShownButRefusesWithTheLevelText) {
    const engine::Json ore = engine::Json::array({{{"item", ORE_T1}}});
    table({recipe(POTION, 1, ore), recipe(2, 3, ore)});
    EXPECT_EQ(rules.tier(), 1) << "tier 3 opens at level 10";
    // More than enough material for the craft, so the refusal below can come from nothing but the
    // skill level.
    inv().add_item(ORE_T1, 5);
    rules.set_tier(3);
    EXPECT_TRUE(rules.tier_locked(3));
    ASSERT_EQ(rules.rows().size(), 1u);
    EXPECT_EQ(rules.rows()[0].status, WorkshopRules::Status::locked);
    EXPECT_EQ(rules.rows()[0].right, "Terbuka Lv 10");
    rules.select(0);
    EXPECT_EQ(rules.make(1), std::vector<int>{WorkshopRules::SOUND_FAILED});
    EXPECT_EQ(rules.message(), "Butuh skill Uji Lv 10 (levelmu 1).");
    // The level is checked before any material is taken: all five pieces of ore are still there.
    EXPECT_EQ(inv().bag_count(ORE_T1), 5);
    EXPECT_EQ(rules.selected(), 0) << "the selection stays on its recipe";

    inv().gather["test"] = SkillProgress{10, 0};
    // The starting tier is chosen on opening, so the new level counts from here. Tier 2 is
    // unlocked as well but has no recipes; tier 3 is the highest that has some.
    rules.open({{"station", "test"}});
    EXPECT_EQ(rules.tier(), 3) << "opens on the highest unlocked tier with recipes";
}

TEST_F(WorkshopRulesTest, ThreePerCraftMadeFiveTimesReportsFifteen) {
    // Each craft takes 2 ore and gives 3 potions. 11 ore allow 5 crafts, which use 10 and make 15
    // potions, with 1 ore left over.
    inv().add_item(ORE_T1, 11);
    table({recipe(POTION, 1, engine::Json::array({{{"item", ORE_T1}, {"n", 2}}}), 3)});
    ASSERT_EQ(rules.rows().size(), 1u);
    EXPECT_EQ(rules.rows()[0].name, Items::instance().item_name(POTION) + " x3");
    EXPECT_EQ(rules.rows()[0].right, "Bisa 5");
    rules.select(0);
    EXPECT_EQ(rules.info_text(), "XP +12 per buat.");
    const auto chips = rules.chips();
    ASSERT_EQ(chips.size(), 1u);
    // The chip shows the amount owned over the amount for one craft, not for the whole batch.
    EXPECT_EQ(chips[0].count, "11/2");
    EXPECT_TRUE(chips[0].enough);
    // An amount of 0 makes as many as the material allows.
    EXPECT_EQ(rules.make(0), std::vector<int>{WorkshopRules::SOUND_MADE});
    EXPECT_EQ(rules.message(), engine::format("Berhasil membuat %s x15.", {Items::instance().item_name(POTION)}));
    EXPECT_EQ(inv().bag_count(POTION), 15);
    EXPECT_EQ(inv().bag_count(ORE_T1), 1);
    // rows and chips are asked again after the craft; the chips fetched above are a copy and still
    // hold the old count.
    EXPECT_EQ(rules.rows()[0].right, "Bahan kurang");
    EXPECT_EQ(rules.chips()[0].count, "1/2");
    EXPECT_FALSE(rules.chips()[0].enough);
}

TEST_F(WorkshopRulesTest, ALevelGainedAddsItsTextAndSound) {
    table({recipe(POTION, 1, engine::Json::array({{{"item", ORE_T1}}}))});
    // One point short of level 2, so a single craft is enough to pass it.
    inv().gather["test"] = SkillProgress{1, Crafting::xp_next(1) - 1};
    inv().add_item(ORE_T1, 1);
    rules.select(0);
    // Five are asked for, but the one piece of ore is enough for one craft, as an ingredient
    // without n counts as 1. The message reports the number made, and the level sound follows the
    // crafting sound.
    EXPECT_EQ(rules.make(5), (std::vector<int>{WorkshopRules::SOUND_MADE, WorkshopRules::SOUND_LEVEL}));
    EXPECT_EQ(rules.message(), engine::format("Berhasil membuat %s x1.  Skill Uji naik ke Lv 2!",
                                              {Items::instance().item_name(POTION)}));
    // 50 is the max_level of the test table. At the cap the line shows MAKS and the bar stands
    // full, although the stored progress is 0.
    inv().gather["test"] = SkillProgress{50, 0};
    EXPECT_EQ(rules.skill_line(), "Uji Lv 50   MAKS");
    EXPECT_DOUBLE_EQ(rules.skill_percent(), 100);
}

TEST_F(WorkshopRulesTest, AStationWithoutRecipesShowsNoTierAndTheHint) {
    table({});
    for (int t = 1; t <= WorkshopRules::TIERS; ++t) EXPECT_FALSE(rules.tier_has_recipes(t));
    // With no tier to choose from, the rules fall back to the first.
    EXPECT_EQ(rules.tier(), 1);
    EXPECT_TRUE(rules.rows().empty());
    EXPECT_EQ(rules.make(1), std::vector<int>{}) << "nothing without a selection";
    EXPECT_EQ(rules.info_text(), WorkshopRules::HINT);
    // An unknown station still opens: the title falls back to a general one, while kind keeps the
    // id it was given.
    rules.open({{"station", "nowhere"}});
    EXPECT_EQ(rules.title(), "Kerajinan");
    EXPECT_EQ(rules.kind(), "nowhere");
}

class WorkshopWindowTest : public HudTest {
protected:
    // Removes the smith progress that the test sets, so it cannot unlock tiers for a test that
    // runs later.
    void TearDown() override { inv().gather.clear(); }
    WorkshopWindow* window() {
        for (auto& c : hud->layer().children())
            if (auto* w = dynamic_cast<WorkshopWindow*>(c.get())) return w;
        return nullptr;
    }
};

TEST_F(WorkshopWindowTest, AStationsRecordOpensItsWorkshopWhichSavesWhenItCloses) {
    WorkshopWindow* w = window();
    ASSERT_NE(w, nullptr) << "the table holds the workshop window, not a stand-in";
    // Sends the signal that a door in the world would send. The station in the record decides
    // which workshop opens, as the title below shows: it is the station's and not the record's
    // name.
    world->door_opened.emit(World::Door::workshop, {0, 0}, engine::Json{{"name", "Toko"}, {"station", "smith"}});
    EXPECT_TRUE(hud->screens().workshop().is_open());
    EXPECT_FALSE(world->input_free());
    EXPECT_EQ(w->title().text(), "Bengkel Pandai Besi");
    EXPECT_TRUE(w->filter_row().visible) << "the smith has more than 40 recipes";
    // The list has to make room for the filter row and therefore starts further down.
    EXPECT_GT(w->list().position().y, w->filter_row().position().y);
    // The make buttons depend on a selection. They are off until a row is picked, and the pick
    // also fills the ingredient chips.
    EXPECT_TRUE(w->make_button(0).disabled) << "nothing chosen yet";
    ASSERT_GT(w->row_count(), 0u);
    w->pick(0);
    EXPECT_FALSE(w->make_button(2).disabled);
    EXPECT_GT(w->chip_count(), 0u);

    // Set after the window opened, so finding it in the file shows that the save happened on
    // closing and not earlier.
    inv().gather["smith"] = SkillProgress{4, 10};
    hud->screens().workshop().close();
    frame();
    auto text = engine::read_text(Inventory::save_path(inv().char_name));
    ASSERT_TRUE(text.has_value());
    auto rec = engine::parse_json(*text);
    ASSERT_TRUE(rec.has_value());
    // Searches the text of the whole record for the station's key, quotes included, so the check
    // does not depend on where the progress is stored.
    EXPECT_NE(rec->dump().find("\"smith\""), std::string::npos) << "closing saved the character";

    // The same window opens for another station, so the title and the filter row must follow the
    // new one instead of keeping the smith's.
    hud->screens().workshop().open({{"station", "alchemy"}});
    EXPECT_EQ(w->title().text(), "Laboratorium Alkemis");
    EXPECT_FALSE(w->filter_row().visible);
    EXPECT_EQ(w->rules().tier(), 1);
}

}  // namespace
}  // namespace tavri::test
