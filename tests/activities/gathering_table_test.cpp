// The packaged gathering table fits the item and monster tables: each resource entry yields
// an item of its own kind, tier and variant, every kind has tools and books for all tiers,
// and every node the table places can be harvested.
#include <gtest/gtest.h>

#include "activities/gathering.hpp"
#include "core/character_fixture.hpp"
#include "core/items.hpp"

using engine::Json;
using tavri::Gathering;
using tavri::Items;

namespace {

// The first two tests loop over this list, so a kind that is in the table but not named here goes
// unchecked. "hide" belongs to it although the last test refuses it as the kind of a placed node.
constexpr const char* KINDS[] = {"wood", "ore", "fish", "hide"};

class GatheringTable : public ::testing::Test {
protected:
    // Both tables are set anew before each test, because the gathering table is static state that
    // another test may have replaced. The items are loaded as well, since the tests look up ids
    // from one table in the other.
    void SetUp() override {
        Items::instance().load();
        Gathering::set_cfg(tavri::testing::packaged("gathering.json"));
    }
};

TEST_F(GatheringTable, EveryResourceEntryYieldsAnItemOfItsKindTierAndVariant) {
    const Json& resources = engine::json_object(Gathering::cfg(), "resources");
    for (const char* kind : KINDS) {
        const Json& list = engine::json_array(resources, kind);
        ASSERT_FALSE(list.empty()) << kind;
        // Variant 1 is asked for by name: a tier that had only higher variants in the table would
        // fail here.
        for (int64_t tier = 1; tier <= 8; ++tier)
            EXPECT_FALSE(Gathering::resource(kind, tier, 1).empty()) << kind << " has no T" << tier;
        for (const Json& e : list) {
            // An entry without an "item" is looked up as id 0. The assertion after it ends the
            // test at the first empty definition, so the field checks below have a real item to
            // compare.
            const Json& def = Items::instance().get_item(engine::json_int(e, "item", 0));
            ASSERT_FALSE(def.empty()) << kind << " " << e.dump();
            EXPECT_EQ(engine::json_str(def, "res", ""), kind) << e.dump();
            EXPECT_EQ(engine::json_int(def, "tier", 0), engine::json_int(e, "tier", 0)) << e.dump();
            // The variant defaults to 1 on both sides, so an item of the plain variant may leave
            // "v" out and still match its entry.
            EXPECT_EQ(engine::json_int(def, "v", 1), engine::json_int(e, "v", 1)) << e.dump();
            // The monster is optional. An entry of tier 3 and variant 2 that names one must say
            // ani_3_2, so changing either number without the id fails.
            if (e.contains("monster")) {
                const std::string m = engine::json_str(e, "monster", "");
                EXPECT_TRUE(Items::instance().has_monster(m)) << e.dump();
                // Animal ids carry their tier and variant: ani_<tier>_<v>.
                EXPECT_EQ(m, "ani_" + std::to_string(engine::json_int(e, "tier", 0)) + "_" +
                                 std::to_string(engine::json_int(e, "v", 1)));
            }
        }
    }
}

TEST_F(GatheringTable, EveryKindHasALabelToolsAndBooksForAllTiers) {
    for (const char* kind : KINDS) {
        EXPECT_NE(Gathering::kind_label(kind), kind) << kind;
        const std::string tool = Gathering::tool_type(kind);
        for (int64_t tier = 1; tier <= 8; ++tier) {
            bool found = false;
            // One matching definition is enough, and once found the flag stays true for the rest
            // of the scan. A tool without a "tier" counts as tier 1.
            for (const auto& el : Items::instance().defs().items())
                found = found || (engine::json_str(el.value(), "tool", "") == tool &&
                                  engine::json_int(el.value(), "tier", 1) == tier);
            EXPECT_TRUE(found) << "no " << tool << " of tier " << tier;

            // The link is checked both ways: the id is worked out from kind and tier, and the item
            // behind it must name the same kind and tier in its own fields.
            const Json& book = Items::instance().get_item(Gathering::book_id(kind, tier));
            EXPECT_EQ(engine::json_str(book, "gbook", ""), kind) << kind << " book T" << tier;
            EXPECT_EQ(engine::json_int(book, "tier", 0), tier) << kind << " book T" << tier;
        }
    }
}

TEST_F(GatheringTable, PlacedNodesAnimalsGemsAndZonesAreValid) {
    const Json& cfg = Gathering::cfg();
    for (const Json& n : engine::json_array(cfg, "nodes")) {
        const std::string kind = engine::json_str(n, "kind", "");
        const int64_t tier = engine::json_int(n, "tier", 0), v = engine::json_int(n, "v", 1);
        EXPECT_TRUE(kind == "wood" || kind == "ore" || kind == "fish") << n.dump();
        // One harvest is drawn per node with the shared random generator, and an id of 0 or below
        // counts as no item.
        EXPECT_GT(Gathering::harvest_item(kind, tier, v, engine::global_rng()), 0) << n.dump();
        // Variants below 4 may be placed at any time; variant 4 and up only pass while the event
        // switch is on.
        EXPECT_TRUE(v < 4 || Gathering::event_v4()) << "event node placed while the event is off: " << n.dump();
    }
    for (const Json& s : Gathering::animal_spawns()) {
        const std::string m = engine::json_str(s, "monster", "");
        EXPECT_TRUE(m.starts_with("ani_")) << s.dump();
        EXPECT_TRUE(Items::instance().has_monster(m)) << s.dump();
    }
    for (const Json& g : engine::json_array(cfg, "gems")) {
        EXPECT_EQ(engine::json_str(Items::instance().get_item(engine::json_int(g, "item", 0)), "res", ""), "gem");
        // A gem without a chance reads as 0.0 and fails, and so does a certain one of 1.0, as both
        // bounds are exclusive.
        const double chance = engine::json_num(g, "chance", 0.0);
        EXPECT_TRUE(chance > 0.0 && chance < 1.0) << g.dump();
    }
    for (const auto& [tier, zones] : engine::json_object(cfg, "tier_zones").items()) {
        ASSERT_TRUE(zones.is_array()) << tier;
        // The integer test comes first, so the range is compared on integers alone. Here -1 is the
        // town and 0 the blue zone, as in the town zone test.
        for (const Json& z : zones) EXPECT_TRUE(z.is_number_integer() && z >= -1 && z <= 3) << tier << " " << z;
    }
    // A missing key reads as 0.0 and fails too, so all three multipliers have to be present and
    // positive.
    for (const char* v : {"1", "2", "3"}) EXPECT_GT(engine::json_num(engine::json_object(cfg, "respawn_mult"), v, 0.0), 0.0);
}

}  // namespace
