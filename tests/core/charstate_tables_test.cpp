// The packaged vocation, skill, premium and PvP tables agree with each other and with the
// item table and the interface images, so a fresh character and every skill button work.
#include <gtest/gtest.h>

#include <set>

#include "core/assets.hpp"
#include "core/durability_settings.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/paths.hpp"

using engine::Json;
using tavri::Inventory;
using tavri::VocationData;

namespace {

// The tables sit behind process-wide singletons and statics that other suites swap for small
// fixtures, so SetUp loads the packaged files again before a test. There is no TearDown, because
// the packaged data is also the state those suites put back when they finish.
class CharStateTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavri::Items::instance().load();
        VocationData::load_from(engine::data_path("data/vocations.json"), engine::data_path("data/skills.json"));
        tavri::Premium::use_settings_file("");
        tavri::DurabilitySettings::load_from(engine::data_path("data/pvp.json"));
    }
};

TEST_F(CharStateTablesTest, BothVocationsStartWithRealItemsTheyCanUse) {
    for (const char* id : {"warrior", "wizard"}) {
        const Json& v = VocationData::voc(id);
        ASSERT_FALSE(v.empty()) << id;
        // Ties the hard-coded pair above to the table: a third vocation fails here until the loop
        // names it too.
        EXPECT_EQ(VocationData::vocation_ids().size(), 2u);
        ASSERT_FALSE(engine::json_array(v, "kit").empty()) << id;
        ASSERT_FALSE(engine::json_array(v, "bodies").empty()) << id;

        Inventory inv;
        // The save holds just a name and a vocation, so the kit counted below has to come from
        // loading a character without a bag.
        inv.load_from_dict(Json{{"name", "Uji"}, {"vocation", id}}, Json());
        inv.char_name.clear();
        const int64_t weapon = engine::json_int(v, "weapon", 97);
        EXPECT_TRUE(tavri::Items::instance().exists(weapon)) << id;
        // An empty text means nothing stands in the way of equipping, at the level and vocation
        // just loaded.
        EXPECT_EQ(inv.equip_block(weapon), "") << id;
        for (const Json& k : engine::json_array(v, "kit")) {
            int64_t item = k[0].get<int64_t>();
            EXPECT_TRUE(tavri::Items::instance().exists(item)) << id << " kit item " << item;
            // bag_count sums over the bag, so the kit must arrive in full; an item listed in two
            // kit rows would fail, its total exceeding either row.
            EXPECT_EQ(inv.bag_count(item), k[1].get<int64_t>()) << id << " kit item " << item;
        }
        EXPECT_GT(inv.hp_max(), 0) << id;
        EXPECT_GT(inv.attack_power(), 0) << id;
    }
}

TEST_F(CharStateTablesTest, EverySkillHasFiveRanksAnIconAndAKnownKind) {
    const std::set<std::string> kinds = {"next_attacks", "buff", "reduce_hits", "shield", "mana_shield", "mana_charge"};
    std::set<std::string> seen;
    tavri::Assets::instance().load();
    for (const std::string& id : VocationData::all_skill_ids()) {
        const Json& s = VocationData::skill(id);
        std::string voc = engine::json_str(s, "vocation", "");
        EXPECT_TRUE(voc == "warrior" || voc == "wizard") << id;
        // vals and cd carry one entry per rank, so both lists have to change together with the
        // number of ranks.
        EXPECT_EQ(engine::json_array(s, "vals").size(), 5u) << id;
        EXPECT_EQ(engine::json_array(s, "cd").size(), 5u) << id;
        std::string kind = engine::json_str(s, "kind", "");
        EXPECT_TRUE(kinds.count(kind)) << id << " " << kind;
        seen.insert(kind);
        std::string slot = engine::json_str(s, "slot", "attack");
        EXPECT_TRUE(slot == "attack" || slot == "defense") << id;
        // A digit here and, on the next line, no leftover {v} show together that describe put the
        // rank's value into the text.
        EXPECT_NE(VocationData::describe(id, 1).find_first_of("0123456789"), std::string::npos) << id;
        EXPECT_EQ(VocationData::describe(id, 1).find("{v}"), std::string::npos) << id;
        EXPECT_NE(VocationData::skill_icon(id), nullptr) << id << " icon " << VocationData::skill_icon_name(id);
    }
    // The loop rejected unknown kinds; this equality adds the reverse, that no listed kind is
    // without a skill.
    EXPECT_EQ(seen, kinds);
    for (const char* v : {"warrior", "wizard"}) {
        std::set<std::string> slots;
        for (const std::string& id : VocationData::skill_ids_for(v))
            slots.insert(engine::json_str(VocationData::skill(id), "slot", "attack"));
        EXPECT_EQ(slots, (std::set<std::string>{"attack", "defense"})) << v;
    }
}

TEST_F(CharStateTablesTest, PremiumAndWearSettingsAreRead) {
    EXPECT_FALSE(tavri::Premium::packages().empty());
    for (const Json& p : tavri::Premium::packages()) {
        // The fallbacks 0 and "" fail these checks, so a package lacking a field is caught like
        // one with a bad value.
        EXPECT_GT(engine::json_int(p, "platinum", 0), 0);
        EXPECT_GT(engine::json_int(p, "days", 0), 0);
        EXPECT_FALSE(engine::json_str(p, "id", "").empty());
    }
    // Exact figures, so tuning these packaged settings means changing the expected numbers here as
    // well.
    EXPECT_EQ(tavri::Premium::wh_free_tabs(), 3);
    EXPECT_EQ(tavri::Premium::wh_tab_price(), 50);
    EXPECT_FALSE(engine::json_array(tavri::Premium::cfg(), "benefits").empty());
    EXPECT_EQ(tavri::DurabilitySettings::get().dur_break, 5);
    EXPECT_DOUBLE_EQ(tavri::DurabilitySettings::get().wear_hit, 0.05);
    EXPECT_DOUBLE_EQ(tavri::DurabilitySettings::get().wear_gather, 0.2);
}

}  // namespace
