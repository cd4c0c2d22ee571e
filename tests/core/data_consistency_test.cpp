// The packaged tables agree with each other: whatever one table names, another defines.
#include <gtest/gtest.h>

#include <set>

#include "core/assets.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"

using engine::Json;
using tavri::Items;

namespace {

// Items, Assets and Sound are shared by the whole test process, so they are loaded afresh before a
// test. Tables without a singleton here are read straight from their files through table(), and
// ids found in them are checked against the loaded items through item().
class DataConsistency : public ::testing::Test {
protected:
    void SetUp() override {
        Items::instance().load();
        tavri::Assets::instance().load();
        tavri::Sound::instance().reload();
    }
    static Json table(const char* name) {
        // A failed load gives null rather than failing the test, so a test that needs rows has to
        // assert that itself, as the recipe test does.
        auto j = engine::load_json_file(engine::data_path(std::string("data/") + name));
        return j ? *j : Json();
    }
    // A row lacking its id field passes null here, which becomes -1 and so fails the check as an
    // id that no item has.
    static bool item(const Json& id) { return Items::instance().exists(engine::to_int(id, -1)); }
};

TEST_F(DataConsistency, EveryItemAMonsterDropsExists) {
    const Items& items = Items::instance();
    // Without this an empty monster table would pass, since the loop below would have nothing to
    // check.
    ASSERT_FALSE(items.monsters().empty());
    for (auto it = items.monsters().begin(); it != items.monsters().end(); ++it) {
        for (const Json& l : engine::json_array(it.value(), "loot"))
            EXPECT_TRUE(item(l.value("item", Json()))) << it.key() << " drops " << l.dump();
    }
}

TEST_F(DataConsistency, EverySpawnNamesAMonster) {
    const Items& items = Items::instance();
    Json gathering = table("gathering.json");
    // The list holds pointers into gathering, which therefore has to be a named local that
    // outlives the loop.
    std::vector<const Json*> lists = {&items.spawns(), &engine::json_array(gathering, "animal_spawns")};
    for (const Json* list : lists)
        for (const Json& s : *list)
            EXPECT_TRUE(items.has_monster(engine::json_str(s, "monster", ""))) << s.dump();
}

TEST_F(DataConsistency, EveryRecipeMakesAndUsesExistingItems) {
    Json crafting = table("crafting.json");
    const Json& recipes = engine::json_array(crafting, "recipes");
    ASSERT_FALSE(recipes.empty());
    // Materials by class and tier (and variant when a recipe names one).
    std::set<std::tuple<std::string, int64_t, int64_t>> materials;
    for (const Json& d : Items::instance().defs()) {
        // res has two shapes: a string names a material class, while an object marks resistances,
        // counted further down as resist. The type check keeps the latter out of the materials.
        if (!d.contains("res") || !d["res"].is_string()) continue;
        int64_t tier = engine::json_int(d, "tier", 0);
        // Two keys per material: -1 stands for any variant, the other for the exact one. Ore of
        // tier 2 and variant 3 gives {ore, 2, -1} and {ore, 2, 3}, so it satisfies a recipe asking
        // for tier 2 ore as well as one asking for v 3. A material without v, or with v 0, counts
        // as variant 1.
        materials.insert({d["res"].get<std::string>(), tier, -1});
        materials.insert({d["res"].get<std::string>(), tier, std::max<int64_t>(1, engine::json_int(d, "v", 1))});
    }
    for (const Json& r : recipes) {
        EXPECT_TRUE(item(r.value("out", Json()))) << r.dump();
        for (const Json& in : engine::json_array(r, "in")) {
            if (in.contains("item")) {
                EXPECT_TRUE(item(in["item"])) << r.dump();
            } else {
                // Must build the key the same way as the set above: no v in the ingredient looks
                // up -1, a named v looks up that variant alone.
                auto key = std::make_tuple(engine::json_str(in, "res", ""), engine::json_int(in, "tier", 0),
                                           in.contains("v") ? engine::json_int(in, "v", 1) : int64_t{-1});
                EXPECT_TRUE(materials.count(key)) << "no material for " << in.dump();
            }
        }
    }
}

TEST_F(DataConsistency, GatheringQuestAndShopItemsExist) {
    Json gathering = table("gathering.json");
    for (auto& [kind, tiers] : engine::json_object(gathering, "resources").items())
        for (const Json& r : tiers) {
            if (!r.is_object()) continue;  // sprite pairs beside the tier lists
            EXPECT_TRUE(item(r.value("item", Json()))) << kind << " " << r.dump();
            // The monster is optional in a resource row, so it is looked up just where a row names
            // one.
            if (r.contains("monster")) {
                EXPECT_TRUE(Items::instance().has_monster(engine::json_str(r, "monster", "")));
            }
        }
    for (const Json& g : engine::json_array(gathering, "gems")) EXPECT_TRUE(item(g.value("item", Json()))) << g.dump();

    Json quests = table("quests.json");
    // One branch is an element and the other a temporary, so the expression yields a new Json
    // value in both cases; binding it to a const reference keeps it alive to the end of the test.
    const Json& list = quests.contains("quests") ? quests["quests"] : Json();
    for (const Json& q : list) {
        const Json& reward = engine::json_object(q, "reward");
        for (const Json& row : engine::json_array(reward, "items"))
            if (row.is_array() && !row.empty()) {
                // A reward row starts with the item id. The test for a non-empty array comes first
                // because reading element 0 of an empty const array is undefined.
                EXPECT_TRUE(item(row[0])) << q.dump();
            }
        for (const Json& o : engine::json_array(q, "objectives")) {
            // Monster and item are independent and both optional: an objective may name either,
            // both or neither.
            if (o.contains("monster")) {
                EXPECT_TRUE(Items::instance().has_monster(engine::json_str(o, "monster", "")));
            }
            if (o.contains("item")) {
                EXPECT_TRUE(item(o["item"])) << o.dump();
            }
        }
    }

    // The shop stock comes with the shop screens; whatever it sells must exist.
    Json shops = table("shop_stock.json");
    std::vector<const Json*> stocks = {&engine::json_object(shops, "default")};
    // Binding by reference matters here, since the address is kept: a copy as loop variable would
    // leave the pointers dangling after each pass.
    for (const Json& s : engine::json_object(shops, "shops")) stocks.push_back(&s);
    // Stock is keyed by item id as text, hence the conversion with atoll; the price beside it is
    // not checked.
    for (const Json* s : stocks)
        for (auto& [id, price] : engine::json_object(*s, "items").items())
            EXPECT_TRUE(Items::instance().exists(std::atoll(id.c_str()))) << "shop sells " << id;
}

TEST_F(DataConsistency, TheGuardTheWelcomeLetterSendsNewPlayersToGivesQuests) {
    // The first-run letter and its chat line tell every new player to meet Petromax.
    const Json quests = table("quests.json");
    bool found = false;
    // The guard must exist and also have a non-empty quest list; being named in the table is not
    // enough. Should two entries share the name, the later one decides.
    for (const auto& [cell, npc] : engine::json_object(quests, "npcs").items())
        if (npc.value("name", "") == "Petromax") found = !engine::json_array(npc, "quests").empty();
    EXPECT_TRUE(found) << "no quest giver named Petromax";
}

TEST_F(DataConsistency, QualityFamiliesAreWellFormed) {
    const Items& items = Items::instance();
    for (auto it = items.defs().begin(); it != items.defs().end(); ++it) {
        const Json& d = it.value();
        if (!d.contains("base_id")) continue;
        int64_t id = std::atoll(it.key().c_str()), base = engine::json_int(d, "base_id", 0);
        int64_t q = engine::json_int(d, "quality", 0);
        // Code may step through a family by adding the grade to the base id: base 10100 with
        // quality 1 has to be item 10101. For quality 0 this makes the item its own base.
        EXPECT_EQ(id, base + q) << it.key();
        EXPECT_TRUE(items.exists(base)) << it.key();
        // Higher grades may be legacy, as the sample table test below even requires, but the base
        // is what a roll falls back to.
        EXPECT_FALSE(engine::json_bool(items.get_item(base), "legacy", false)) << "base of " << it.key();
    }
}

// The sample world needs every kind of item the rules act on; a table edit that drops
// the last of a kind shows up here rather than as a rule nobody can reach.
TEST_F(DataConsistency, SampleItemTableHoldsEveryKindTheRulesUse) {
    const Items& items = Items::instance();
    // One pass over the items gathers the distinct values and counts; the expectations after it
    // then ask for the presence of each kind, so a failure names the kind that has gone.
    std::set<std::string> slots, vocs, res, tools, ftools, books;
    std::set<int64_t> tiers, enchants, grades;
    int colorize = 0, tint = 0, two_elements = 0, resist = 0, potions = 0, buffs = 0, food = 0, crops = 0;
    for (auto it = items.defs().begin(); it != items.defs().end(); ++it) {
        const Json& d = it.value();
        int64_t id = std::atoll(it.key().c_str());
        slots.insert(engine::json_str(d, "slot", "misc"));
        vocs.insert(engine::json_str(d, "voc", ""));
        if (d.contains("res") && d["res"].is_string()) res.insert(d["res"].get<std::string>());
        if (d.contains("res") && d["res"].is_object()) ++resist;
        if (d.contains("tool")) tools.insert(engine::json_str(d, "tool", ""));
        if (d.contains("ftool")) ftools.insert(engine::json_str(d, "ftool", ""));
        if (d.contains("gbook")) books.insert(engine::json_str(d, "gbook", ""));
        auto [tier, ench] = items.tier_of(id);
        tiers.insert(tier);
        enchants.insert(ench);
        grades.insert(items.quality_of(id));
        // contains gives a bool, so each such line adds 1 for an item with the property and 0
        // otherwise.
        colorize += d.contains("colorize");
        tint += d.contains("tint");
        two_elements += engine::json_object(d, "dmg").size() >= 2;
        bool heals = d.contains("heal_hp") || d.contains("heal_mp");
        buffs += d.contains("buff");
        potions += heals && engine::json_str(d, "slot", "") == "potion";
        // Food has no mark of its own: it is what heals, gives no buff and lacks the potion word
        // "Ramuan" in its name. "Ramuan Darah Kecil" is thus kept out of the food count.
        food += heals && !d.contains("buff") && tavri::Items::instance().item_name(id).find("Ramuan") == std::string::npos;
        crops += engine::json_bool(d, "crop", false);
    }
    for (std::string_view s : Items::SLOTS) EXPECT_TRUE(slots.count(std::string(s))) << s;
    EXPECT_TRUE(slots.count("potion"));
    EXPECT_TRUE(vocs.count("warrior") && vocs.count("wizard"));
    for (const char* r : {"wood", "ore", "fish", "hide", "fishmeat", "gem", "plank", "bar", "leather"})
        EXPECT_TRUE(res.count(r)) << r;
    for (const char* k : {"wood", "ore", "fish", "hide"}) EXPECT_TRUE(books.count(k)) << k;
    // An exact count, unlike the presence checks around it: a fifth tool kind fails here just as a
    // lost one does.
    EXPECT_EQ(tools.size(), 4u);
    EXPECT_TRUE(ftools.count("hoe") && ftools.count("sickle"));
    for (int64_t t = 1; t <= 8; ++t) EXPECT_TRUE(tiers.count(t)) << t;
    for (int64_t e = 2; e <= 4; ++e) EXPECT_TRUE(enchants.count(e)) << e;
    for (int64_t q = 0; q <= 4; ++q) EXPECT_TRUE(grades.count(q)) << q;
    EXPECT_GT(colorize, 0);
    EXPECT_GT(tint, 0);
    EXPECT_GT(two_elements, 0);
    EXPECT_GT(resist, 0);
    EXPECT_GT(potions, 0);
    EXPECT_GT(buffs, 0);
    EXPECT_GT(food, 0);
    EXPECT_GT(crops, 0);

    // The starter weapon, the default loot of made-up monsters and every id old saves
    // are converted to.
    std::vector<int64_t> needed = {97, 101, 400, 401, 405, 409, 413, 430, 431, 435, 439, 443,
                                   460, 461, 465, 469, 473, 490, 491, 495, 499, 503};
    // Keeps the ids whose last digit is 0 to 4, that is 310-314, 320-324 and 330-334, fifteen in
    // total.
    for (int64_t i = 310; i < 335; ++i)
        if (i % 10 < 5) needed.push_back(i);
    for (int64_t id : needed) EXPECT_TRUE(items.exists(id)) << id;

    // A legacy member and missing top grades both step the roll down.
    bool legacy = false, short_family = false;
    for (auto it = items.defs().begin(); it != items.defs().end(); ++it) {
        const Json& d = it.value();
        // Skipping everything but quality 0 visits a family once, through its base.
        if (!d.contains("base_id") || engine::json_int(d, "quality", 0) != 0) continue;
        int64_t base = engine::json_int(d, "base_id", 0);
        for (int q = 1; q <= 4; ++q) {
            const Json& m = items.get_item(base + q);
            // An absent grade comes back as an empty definition and has to be tested first, as
            // reading its legacy flag would just give the default false. A family with grades 1 to
            // 3 but no 4 sets short_family.
            if (m.empty()) short_family = true;
            else if (engine::json_bool(m, "legacy", false)) legacy = true;
        }
    }
    EXPECT_TRUE(legacy);
    EXPECT_TRUE(short_family);
}

TEST_F(DataConsistency, EverySpriteAnItemOrMonsterNamesExistsInItsGroup) {
    auto& assets = tavri::Assets::instance();
    const Items& items = Items::instance();
    // ASSERT returns from the lambda alone, so an item without frames is reported and the loops go
    // on with the next one. The macro also requires the lambda to return void.
    auto check = [&](const std::string& who, const Json& def, const std::string& group) {
        int64_t pack = engine::json_int(def, "pack", -1), si = engine::json_int(def, "si", -1);
        const Json& frames = assets.frames(pack, si, "1", group);
        ASSERT_FALSE(frames.empty()) << who << " names " << group << " " << pack << "/" << si;
        // Having frames is not enough: each frame's id must also lead to a sprite in the same
        // pack.
        for (const Json& f : frames)
            EXPECT_FALSE(assets.sprite(pack, engine::json_int(f, "id", -1)).empty()) << who << " frame " << f.dump();
    };
    // Items may name their own group and fall back to "items"; monsters are looked up in
    // "creatures" whatever their definition says.
    for (auto it = items.defs().begin(); it != items.defs().end(); ++it)
        check("item " + it.key(), it.value(), engine::json_str(it.value(), "group", "items"));
    for (auto it = items.monsters().begin(); it != items.monsters().end(); ++it)
        check("monster " + it.key(), it.value(), "creatures");
}

TEST_F(DataConsistency, EverySoundTheCodePlaysIsDefined) {
    auto& sound = tavri::Sound::instance();
    const Json& music = engine::json_object(sound.cfg(), "music");
    const Json& fx = engine::json_object(sound.cfg(), "soundfx");
    // The numbers are listed by hand, here and for the effects, so a newly played one is covered
    // once it is added. The table is keyed by the number as text.
    for (int n : {1, 23, 12}) EXPECT_FALSE(engine::json_array(music, std::to_string(n)).empty()) << "music " << n;
    for (int n : {1, 2, 3, 4, 6, 10, 11, 12, 13, 14, 16, 30, 31, 32, 35})
        EXPECT_FALSE(engine::json_array(fx, std::to_string(n)).empty()) << "effect " << n;
    // Starts with the fixed names and adds one per weapon kind. A weapon without a kind gives
    // attack_success_hit_01, already in the set, and weapons sharing a kind collapse into one
    // entry.
    std::set<std::string> files = {"attack_failed_01", "button_toggle", "attack_success_hit_01"};
    for (const Json& d : Items::instance().defs())
        if (engine::json_str(d, "slot", "") == "weapon")
            files.insert("attack_success_" + engine::json_str(d, "kind", "hit") + "_01");
    // A negative id means the name is unknown; 0 is a valid one.
    for (const auto& f : files) EXPECT_GE(sound.sfx_id(f), 0) << f;
}

}  // namespace
