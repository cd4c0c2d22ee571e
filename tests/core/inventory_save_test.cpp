/*
 * Checks how a character record is read into an Inventory, written back out and stored. The tests
 * pass a summary and a record to load_from_dict, or let load_for find the record itself, and then
 * look at the members, at the dictionary from to_dict or at the files on disk. Records in older
 * formats come from fixture JSON files, and the SaveMigration conversions are also checked
 * directly against tables. The file tests share fixed names in one user directory, so the fixture
 * deletes those files after a test.
 */
#include <gtest/gtest.h>

#include "charstate_fixture.hpp"
#include "core/save_migration.hpp"

using charstate_test::CharStateTest;
using charstate_test::read_fixture_json;
using engine::Json;
using tavri::BagEntry;
using tavri::Inventory;
using tavri::SaveMigration;

namespace {

class InventorySaveTest : public CharStateTest {
protected:
    // A file left behind would leak into the next test: WhereSavesGo, for one, expects that
    // save_Ayu.json does not exist.
    void TearDown() override {
        for (const char* f : {"save_Ayu.json", "save_Ayu.json.bad", "save_Ayu.json.bad.1", "characters.json"})
            engine::remove_file(engine::user_path(f));
        CharStateTest::TearDown();
    }
    static Json summary(const std::string& name = "Ayu") { return Json{{"name", name}, {"vocation", "warrior"}}; }
    // A file that is absent or does not parse comes back as a null Json, so a comparison fails
    // normally instead of dereferencing an empty optional.
    Json file_json(const std::string& name) {
        auto text = engine::read_text(engine::user_path(name));
        auto j = text ? engine::parse_json(*text) : std::nullopt;
        return j ? *j : Json();
    }
    // A character with something in every part of the record.
    void fill_character() {
        // A null record makes a new character with the starting kit. The lines below overwrite
        // that state, and the bag is emptied first so that no kit item stays in a cell the test
        // does not set.
        inv.load_from_dict(summary(), Json());
        inv.gold = 5'000'000'000;  // beyond 32 bits
        inv.level = 12;
        inv.xp = 77;
        inv.hp = 100.5;
        inv.mp = 3.25;
        inv.gender = "female";
        inv.skills = {{"strike", 3}, {"guard", 1}};
        inv.equipped = {{"attack", "strike"}, {"defense", "guard"}};
        inv.bag.fill(std::nullopt);
        inv.bag[0] = BagEntry{10, 999, -1};
        inv.bag[5] = BagEntry{26, 1, 40};
        inv.bag[17] = BagEntry{22, 1, -1};
        inv.equip = {{"weapon", 20}, {"ring", 22}};
        inv.equip_dur = {{"weapon", 55}, {"ring", 100}};
        inv.wh_tabs[0][0] = BagEntry{10, 5, -1};
        // A high tab and cell number, which the record must write as the key 19_99.
        inv.wh_tabs[19][99] = BagEntry{26, 1, 12};
        inv.skins_owned = {"naga", "ksatria"};
        inv.skin_worn = "naga";
        inv.skin_base = Json{{"face", 17}, {"hair", 15}};
        inv.quests["q1"] = tavri::QuestEntry{"active", Json::array({1, 0}), true};
        // Loading adds a done quest for an owned skill that has none. With strike and guard owned,
        // both entries must exist here already, or the reloaded character would hold two quests
        // more than the one that was saved.
        inv.quests["skill_strike"] = tavri::QuestEntry{"done", Json::array(), false};
        inv.quests["skill_guard"] = tavri::QuestEntry{"done", Json::array(), false};
        inv.gather = {{"ore", {234, 5}}, {"smith", {3, 1}}};
        inv.stats.kills = {{"wolf", 3}};
        inv.stats.got = {{"10", 9}};
        inv.stats.harv = {{"ore", 2}};
        inv.stats.craft = {{"20", 1}};
        inv.stats.craft_st = {{"smith", 1}};
        inv.stats.gbook = {{"wood", {1, 2}}};
        inv.stats.pk = 4;
        inv.stats.pd = 9'000'000'000;
        inv.farm = Json{{"3,4", {{"crop", 2}, {"t", 17}}}};
        inv.farm_xp = 40;
        inv.last_pos = {12, -7};
        inv.last_dg = true;
        inv.pvp = true;
        inv.pvp_since = 1'690'000'000;
        inv.hotbar = {1, 0, 0, 0, 0, 0, 0, 0, 26};
    }
};

TEST_F(InventorySaveTest, RecordRoundTripsAndHasExactlyTheTwentyFourKeys) {
    fill_character();
    Json first = inv.to_dict();
    // The size together with the contains checks pins the exact set: 24 keys are present by name,
    // so a 25th would break the count. A new field in the record means changing both.
    EXPECT_EQ(first.size(), 24u);
    for (const char* k : {"gold", "level", "xp", "hp", "mp", "vocation", "gender", "skills", "equipped", "bag", "equip",
                          "whs", "skins", "quests", "gather", "stats", "gv", "pos", "farm", "farm_xp", "equip_dur",
                          "pvp", "pvp_since", "hotbar"})
        EXPECT_TRUE(first.contains(k)) << k;
    EXPECT_EQ(first["gv"], 3);
    // Empty cells are written as null and not left out, because the position in the array is the
    // slot number.
    EXPECT_EQ(first["bag"].size(), 18u);
    EXPECT_TRUE(first["bag"][1].is_null());
    EXPECT_EQ(first["bag"][5], (Json{{"id", 26}, {"n", 1}, {"dur", 40}}));
    // A warehouse key is tab_cell and the value is [id, n], with the durability as a third number
    // when the cell has one. A durability of -1 means none, so cell 0_0 has two numbers and cell
    // 19_99 has three.
    EXPECT_EQ(first["whs"], (Json{{"0_0", {10, 5}}, {"19_99", {26, 1, 12}}}));
    // The third number is last_dg written as 1.
    EXPECT_EQ(first["pos"], (Json{12, -7, 1}));

    // Through text, as the file and the wire carry it.
    Json reread = *engine::parse_json(engine::dump_compact(first));
    Inventory other;
    other.load_from_dict(summary(), reread);
    // Comparing two dictionaries cannot show a value that to_dict itself loses, since both sides
    // would lose it alike. The member comparisons below cover that for gold, the bag and the
    // warehouse.
    EXPECT_EQ(other.to_dict(), first);
    EXPECT_EQ(other.gold, 5'000'000'000);
    EXPECT_EQ(other.bag, inv.bag);
    EXPECT_EQ(other.wh_tabs, inv.wh_tabs);
}

TEST_F(InventorySaveTest, LoadingAfterAnotherCharacterLeavesNothingOfIt) {
    fill_character();
    // Buffs have no key in the record and stats.met is not restored from it, so a load has to
    // clear both itself; reading the record would not overwrite them.
    inv.add_buff("b", "B", {{"atk", 2.0}}, 9);
    inv.stats.met["smith"] = true;
    inv.load_from_dict(Json{{"name", "Budi"}, {"level", 3}, {"face", 18}}, Json::object());
    // An empty record is no record: a new character with the kit.
    EXPECT_EQ(inv.char_name, "Budi");
    EXPECT_EQ(inv.level, 3);
    // The summary has face 18 and no gender. The empty summary further down gives male, so this
    // value must not be a default.
    EXPECT_EQ(inv.gender, "female");
    EXPECT_EQ(inv.gold, 75);
    EXPECT_EQ(inv.equip, (std::map<std::string, int64_t>{{"weapon", 20}}));
    EXPECT_TRUE(inv.equip_dur.empty());
    EXPECT_EQ(inv.bag[0], cell(1, 3));
    // The kit holds 1000 of item 10. A cell takes 999, so the last one starts a second cell.
    EXPECT_EQ(inv.bag[1], cell(10, 999));
    EXPECT_EQ(inv.bag[2], cell(10, 1));
    EXPECT_FALSE(inv.bag[3]);  // the kit's unknown item adds nothing
    for (const auto& t : inv.wh_tabs)
        for (const auto& c : t) EXPECT_FALSE(c);
    EXPECT_TRUE(inv.skills.empty() && inv.equipped.empty() && inv.buffs.empty() && inv.quests.empty());
    EXPECT_TRUE(inv.gather.empty() && inv.stats.kills.empty() && inv.stats.met.empty() && !inv.stats.pk);
    EXPECT_TRUE(inv.skins_owned.empty() && inv.skin_worn.empty() && inv.skin_base.empty());
    EXPECT_TRUE(inv.farm.empty());
    EXPECT_EQ(inv.last_pos, Inventory::Pos{});
    EXPECT_FALSE(inv.pvp || inv.last_dg);
    EXPECT_EQ(inv.hotbar, (std::array<int64_t, 9>{}));
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max());
    EXPECT_DOUBLE_EQ(inv.mp, inv.mp_max());

    // With nothing in the summary either, name, level, vocation and gender fall back to fixed
    // defaults.
    inv.load_from_dict(Json::object(), Json());
    EXPECT_EQ(inv.char_name, "Pemain");
    EXPECT_EQ(inv.level, 1);
    EXPECT_EQ(inv.vocation, "warrior");
    EXPECT_EQ(inv.gender, "male");
}

// Twenty hits cost one point of durability here. Nineteen come before the load and one after it,
// and the weapon goes from 100 to 99, so the part of a point already worn must be carried across
// load_from_dict although the record has no key for it.
TEST_F(InventorySaveTest, WearFractionsSurviveALoad) {
    inv.equip["weapon"] = 20;
    for (int i = 0; i < 19; ++i) inv.wear_hit();
    inv.load_from_dict(summary(), Json{{"gv", 3}, {"equip", {{"weapon", 20}}}});
    inv.wear_hit();
    EXPECT_EQ(inv.slot_dur("weapon"), 99);
}

TEST_F(InventorySaveTest, FormatOneRecordsRenumberBagAndWarehouseItems) {
    inv.load_from_dict(summary(), read_fixture_json("saves/gv1_old_ids.json"));
    EXPECT_EQ(inv.bag[0], cell(461, 4));
    EXPECT_EQ(inv.bag[1], cell(310, 1));
    EXPECT_EQ(inv.bag[2], cell(400, 2));
    EXPECT_EQ(inv.bag[3], cell(443, 1));
    EXPECT_EQ(inv.bag[4], cell(503, 1));
    EXPECT_FALSE(inv.bag[5]);
    EXPECT_EQ(inv.bag[6], cell(10, 3));
    // 352 is also an old number that a bag cell would turn into 461, so an unchanged 352 shows
    // that the conversion skips worn items.
    EXPECT_EQ(inv.equip["weapon"], 352);  // worn items keep their ids
    // The old warehouse map, ids ascending, through the tab slot rule.
    EXPECT_EQ(inv.wh_tabs[0][0], cell(10, 999));
    // 1200 pieces of item 10 are split at the stack limit into 999 and 201, and the next id
    // follows in the next cell.
    EXPECT_EQ(inv.wh_tabs[0][1], cell(10, 201));
    EXPECT_EQ(inv.wh_tabs[0][2], cell(473, 5));
    EXPECT_FALSE(inv.wh_tabs[0][3]);
    EXPECT_EQ(inv.gold, 120);
    EXPECT_EQ(inv.level, 4);
    EXPECT_EQ(inv.xp, 17);
    EXPECT_DOUBLE_EQ(inv.hp, 145.0);  // missing: the maximum
    // The record is written in the current format so that the next load does not convert again.
    // Conversion is not repeatable: the 310 now in bag cell 1 would become 320 on a second pass.
    EXPECT_EQ(inv.to_dict()["gv"], 3);
}

TEST_F(InventorySaveTest, FormatTwoRecordsMoveGatheringLevelsAndReadWarehouseCells) {
    inv.load_from_dict(summary(), read_fixture_json("saves/gv2_gather.json"));
    EXPECT_EQ(inv.bag[0], cell(352, 4));  // format 2 ids are current
    // 234 is what migrate_gather_level gives for level 12, and 76 is what it gives for level 4.
    // The second number, the progress within the level, comes out as 0 for the migrated kinds,
    // while smith keeps both of its numbers.
    EXPECT_EQ(inv.gather["ore"], (tavri::SkillProgress{234, 0}));
    EXPECT_EQ(inv.gather["wood"], (tavri::SkillProgress{76, 0}));
    EXPECT_EQ(inv.gather["fish"], (tavri::SkillProgress{701, 0}));
    EXPECT_EQ(inv.gather["hide"], (tavri::SkillProgress{1, 0}));
    EXPECT_EQ(inv.gather["smith"], (tavri::SkillProgress{12, 40}));  // crafting kinds stay

    EXPECT_EQ(inv.wh_tabs[0][0], cell(352, 2));
    // The third number of a warehouse cell is its durability, as in the records that to_dict
    // writes.
    EXPECT_EQ(inv.wh_tabs[0][1], cell(10, 5, 40));
    EXPECT_EQ(inv.wh_tabs[2][3], cell(10, 6));
    int filled = 0;
    // Counting the used cells over all tabs shows that the ignored entries did not land in some
    // other cell.
    for (int t = 0; t < Inventory::WH_TABS; ++t) filled += inv.wh_used(t);
    EXPECT_EQ(filled, 3);  // tab 25, cell 200, count 0, bad key and short value ignored
}

// The order of the steps decides the result. Stacks inside the bag are merged first, which leaves
// item 10 in one cell with 700; the overflow then takes the free cells 16 and 17, and what is
// still left goes to the warehouse. Without the merge first, one more item would leave the bag.
TEST_F(InventorySaveTest, BagOverflowGoesToTheWarehouseAfterConsolidation) {
    inv.load_from_dict(summary(), read_fixture_json("saves/gv3_overflow.json"));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(inv.bag[i], cell(22, 1)) << i;
    EXPECT_EQ(inv.bag[15], cell(10, 700));
    EXPECT_EQ(inv.bag[16], cell(26, 1, 30));  // freed by the merge
    EXPECT_EQ(inv.bag[17], cell(22, 1));
    EXPECT_EQ(inv.wh_tabs[0][0], cell(22, 1));
    EXPECT_EQ(messages.back(), "Tas sekarang 18 slot: sebagian isi tas dipindah ke Gudang kota.");
    // The wizard's staff is blocked, but the bag was full when it was checked: it stays worn.
    EXPECT_EQ(inv.equip["weapon"], 21);
    EXPECT_EQ(inv.slot_dur("weapon"), 44);
    EXPECT_EQ(inv.equip_dur["ring"], 100);  // limited to 0..100
}

// A loaded and saved record must be a fixed point: loading it again may not move anything. Of the
// 980 extra pieces, 969 fill the 30 in cell 3 up to 999 and 11 go to cell 1. Merging once more
// then moves 988 from cell 3 to cell 1, giving 999 and 11. Without that last merge the second load
// would do the move, and the two records would differ.
TEST_F(InventorySaveTest, BagOverflowLoadsTheSameTheSecondTime) {
    // A full stack ahead of a part stack of one item, and more of it past the 18 cells:
    // the overflow tops up the part stack and starts a small one in the empty cell 1.
    Json rec = {{"gv", 3}, {"bag", Json::array()}};
    rec["bag"].push_back({{"id", 10}, {"n", 999}});
    // Null entries keep the places, so that the 980 pushed last has index 18 and lies past the
    // bag.
    for (int i = 1; i < 18; ++i) rec["bag"].push_back(nullptr);
    rec["bag"][3] = {{"id", 10}, {"n", 30}};
    rec["bag"].push_back({{"id", 10}, {"n", 980}});
    inv.load_from_dict(summary(), rec);
    EXPECT_EQ(inv.bag[1], cell(10, 999));
    EXPECT_EQ(inv.bag[3], cell(10, 11));
    // 999 + 30 + 980 = 2009, so the moves neither lose nor create pieces.
    EXPECT_EQ(inv.bag_count(10), 2009);

    const Json first = inv.to_dict();
    inv.load_from_dict(summary(), first);
    EXPECT_EQ(inv.to_dict(), first);
}

// Earlier cells are filled from later ones and cells do not slide together, so an emptied cell
// stays empty where it was.
TEST_F(InventorySaveTest, PartStacksOfOneItemFillFromTheBackOnLoad) {
    // Warehouse tab 0 as cells [id, n, dur?] before the load, and what each cell holds after.
    using Cells = std::vector<tavri::BagCell>;
    const auto none = std::nullopt;
    struct Case {
        const char* what;
        Cells before, after;
    };
    // In the second case cell 0 has 300 and takes the 300 of cell 2, which empties, then 399 of
    // the 500 in cell 4, where 101 stay. In the fourth, the two cells of item 26 without
    // durability join, while those with 40 and 30 stay apart, because one cell can hold just one
    // durability. In the last, 990 + 9 is exactly 999, so cell 2 starts anew and takes the 3
    // behind it.
    const Case cases[] = {
        {"a full stack between two parts", {cell(10, 500), cell(10, 999), cell(10, 500)}, {cell(10, 999), cell(10, 999), cell(10, 1)}},
        {"other items in between",
         {cell(10, 300), cell(11, 5), cell(10, 300), cell(11, 5), cell(10, 500)},
         {cell(10, 999), cell(11, 10), none, none, cell(10, 101)}},
        {"full stacks first", {cell(10, 999), cell(10, 5), none, cell(10, 5)}, {cell(10, 999), cell(10, 10), none, none}},
        {"worn cells keep apart", {cell(26, 1, 40), cell(26, 1), cell(26, 1, 30), cell(26, 1)},
         {cell(26, 1, 40), cell(26, 2), cell(26, 1, 30), none}},
        {"items that do not stack", {cell(22, 1), cell(22, 1)}, {cell(22, 1), cell(22, 1)}},
        {"a cell that fills exactly", {cell(10, 990), cell(10, 9), cell(10, 4), cell(10, 3)},
         {cell(10, 999), none, cell(10, 7), none}},
    };
    for (const Case& c : cases) {
        Json whs = Json::object();
        for (size_t i = 0; i < c.before.size(); ++i) {
            if (!c.before[i]) continue;
            Json v = Json::array({c.before[i]->id, c.before[i]->n});
            // A third number is added just for cells with a durability, so the others load as
            // having none.
            if (c.before[i]->has_dur()) v.push_back(c.before[i]->dur);
            whs["0_" + std::to_string(i)] = v;
        }
        // The gv of 3 marks the record as current, which keeps the ids from being converted.
        inv.load_from_dict(summary(), Json{{"gv", 3}, {"whs", whs}});
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(inv.wh_tabs[0][i], c.after[i]) << c.what << ", cell " << i;
    }
}

// Item 22 does not stack, so 19 of them need 19 cells and one is too many for the bag. The three
// open tabs are filled with 100 each, and tab 3 must stay empty rather than take it. The extra
// item is lost, 18 and 300 remain, and the message is the same as when it is moved.
TEST_F(InventorySaveTest, OverflowThatFitsNowhereIsDroppedNotPutInLockedTabs) {
    Json rec = {{"gv", 3}, {"bag", Json::array()}, {"whs", Json::object()}};
    for (int i = 0; i < 19; ++i) rec["bag"].push_back({{"id", 22}, {"n", 1}});
    for (int t = 0; t < 3; ++t)
        for (int c = 0; c < 100; ++c) rec["whs"][std::to_string(t) + "_" + std::to_string(c)] = Json{22, 1};
    inv.load_from_dict(summary(), rec);
    EXPECT_EQ(inv.bag_count(22), 18);
    EXPECT_EQ(inv.warehouse_count(22), 300);
    EXPECT_EQ(inv.wh_used(3), 0);
    EXPECT_EQ(messages.back(), "Tas sekarang 18 slot: sebagian isi tas dipindah ke Gudang kota.");
}

TEST_F(InventorySaveTest, RecordRulesForSkillsQuestsVitalsAndCounters) {
    // Set before the load, because the expected pvp_since below is the time of this clock and not
    // a time from the record.
    clock.unix = 1'750'000'000;
    inv.load_from_dict(summary(), read_fixture_json("saves/gv3_rules.json"));
    EXPECT_EQ(inv.skills, (tavri::SkillRanks{{"strike", 5}, {"guard", 2}}));
    EXPECT_EQ(inv.equipped, (std::map<std::string, std::string>{{"defense", "guard"}}));
    // An owned skill adds its unlock quest as done; an existing entry stays.
    ASSERT_TRUE(inv.quests.contains("skill_strike"));
    EXPECT_EQ(inv.quests["skill_strike"].s, "done");
    EXPECT_EQ(inv.quests["skill_guard"].s, "active");
    EXPECT_EQ(inv.quests["q1"].p, (Json{3, 4}));
    EXPECT_TRUE(inv.quests["q1"].off);
    EXPECT_FALSE(inv.quests.contains("q2"));

    EXPECT_DOUBLE_EQ(inv.hp, 1.0);
    EXPECT_DOUBLE_EQ(inv.mp, inv.mp_max());
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(inv.pvp_since, 1'750'000'000);
    EXPECT_EQ(inv.last_pos, (Inventory::Pos{12, -7}));
    EXPECT_TRUE(inv.last_dg);

    EXPECT_EQ(inv.stats.kills, (tavri::Counters{{"wolf", 3}}));
    EXPECT_EQ(inv.stats.craft_st, (tavri::Counters{{"smith", 1}}));
    EXPECT_EQ(inv.stats.gbook["wood"], (tavri::BookCounter{1, 2}));
    EXPECT_EQ(inv.stats.pk, 4);
    EXPECT_EQ(inv.stats.pd, 1);
    EXPECT_TRUE(inv.stats.met.empty());  // never restored

    EXPECT_EQ(inv.skins_owned, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(inv.skin_base, (Json{{"face", 3}}));
    EXPECT_EQ(inv.hotbar, (std::array<int64_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The farm keeps its cell under the x,y text key.
    EXPECT_EQ(inv.farm, (Json{{"3,4", {{"crop", 1}}}}));
    EXPECT_EQ(inv.farm_xp, 12);

    // Armour above the level goes to the first free cell with its durability; the sword stays.
    EXPECT_EQ(inv.bag[0], cell(28, 1, 60));
    EXPECT_FALSE(inv.equip.count("armor"));
    EXPECT_EQ(inv.equip["weapon"], 20);
    // Durability 0 is kept as a value of its own: a worn-out weapon stays in its slot and is not
    // put into the bag.
    EXPECT_EQ(inv.slot_dur("weapon"), 0);
}

// A value of the wrong type is skipped alone and the rest of the record still counts. Numbers out
// of range are limited instead: level -4 becomes 1 and xp 1e300 becomes INT64_MAX.
TEST_F(InventorySaveTest, WrongTypesKeepTheDefaults) {
    Json rec = {{"gold", "lots"}, {"level", -4}, {"xp", 1e300}, {"vocation", 5}, {"bag", "full"},
                {"whs", {1, 2}}, {"equip", {{"weapon", "sword"}}}, {"skills", {1}}, {"pos", {1, 2}},
                {"hp", "x"}, {"gather", {{"ore", 3}}}, {"stats", 0}, {"gv", "new"}, {"hotbar", {"a", 2.7}}};
    inv.load_from_dict(Json{{"name", "Ayu"}, {"vocation", "wizard"}}, rec);
    // This is 0 and not the kit's 75, because a record with any content is a real record and gets
    // no kit.
    EXPECT_EQ(inv.gold, 0);
    EXPECT_EQ(inv.level, 1);
    EXPECT_EQ(inv.xp, INT64_MAX);
    // The record's vocation is a number, so the one from the summary is used.
    EXPECT_EQ(inv.vocation, "wizard");
    EXPECT_TRUE(inv.equip.empty());
    EXPECT_TRUE(inv.gather.empty());
    // A position needs its three numbers; two are refused as a whole.
    EXPECT_EQ(inv.last_pos, Inventory::Pos{});
    EXPECT_EQ(inv.hotbar[0], 0);
    // 2.7 is truncated, not rounded, while the text in the slot before it reads as 0.
    EXPECT_EQ(inv.hotbar[1], 2);
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max());
    // The saved xp is already INT64_MAX, so adding 1 does not fit into int64_t; the call covers
    // that sum as well as the loop over the levels.
    inv.gain_xp(1);  // a huge saved xp must not loop for ever
    EXPECT_GT(inv.level, 1);
}

TEST_F(InventorySaveTest, NegativeGoldAndCountsInARecordAreReadAsNothing) {
    // Converting a double such as 1e300 or -1e300 straight to int64_t is undefined in C++, so the
    // value has to be limited before the cast.
    const struct {
        Json rec;
        int64_t gold, xp, farm_xp;
    } cases[] = {
        {{{"gold", -100}}, 0, 0, 0},
        {{{"gold", -1e300}, {"xp", -5}, {"farm_xp", -7}}, 0, 0, 0},
        {{{"gold", 1e300}}, INT64_MAX, 0, 0},  // saturated, never wrapped below zero
        {{{"gold", 250}, {"xp", 9}, {"farm_xp", 3}}, 250, 9, 3},
    };
    for (const auto& c : cases) {
        Json rec = c.rec;
        // A count of -4 leaves cell 0 empty. A count of 5000 is cut to STACK_MAX in its own cell,
        // and the surplus does not spill into the empty cell 0.
        rec["bag"] = Json::array({Json{{"id", 1}, {"n", -4}}, Json{{"id", 1}, {"n", 5000}}});
        inv.load_from_dict(summary(), rec);
        EXPECT_EQ(inv.gold, c.gold) << rec.dump();
        EXPECT_EQ(inv.xp, c.xp) << rec.dump();
        EXPECT_EQ(inv.farm_xp, c.farm_xp) << rec.dump();
        EXPECT_FALSE(inv.bag[0].has_value());
        EXPECT_EQ(inv.bag[1], cell(1, Inventory::STACK_MAX, -1));
    }
}

TEST_F(InventorySaveTest, OldIdsAndGatheringLevelsConvert) {
    // The rows stand at the edges of the renumbered ranges, where the offset changes: 309 moves by
    // 5 to 314, 310 by 10 to 320. The values 304 and 365 lie just outside and stay. Several old
    // ids may share one new id, as 350 and 351 do with 460, so the conversion cannot be undone.
    struct Id {
        int64_t old_id, new_id;
    } ids[] = {{304, 304}, {305, 310}, {309, 314}, {310, 320}, {314, 324}, {315, 330}, {319, 334}, {320, 320},
               {330, 400}, {331, 401}, {332, 405}, {333, 409}, {334, 413}, {340, 430}, {341, 431}, {344, 443},
               {350, 460}, {351, 460}, {352, 461}, {353, 461}, {354, 465}, {358, 473}, {359, 473}, {360, 490},
               {362, 495}, {364, 503}, {365, 365}, {-1, -1}};
    for (const auto& c : ids) EXPECT_EQ(SaveMigration::convert_old_item_id(c.old_id), c.new_id) << c.old_id;

    // The first levels are worth 25 each: level 4 gives 3 x 25 + 1 = 76 and level 5 gives 101.
    // Level 0 is read like level 1, and from 50 on the result stays at 701.
    struct Lv {
        int64_t old_lv, new_lv;
    } lvs[] = {{0, 1}, {1, 1}, {4, 76}, {5, 101}, {12, 234}, {16, 301}, {49, 691}, {50, 701}, {80, 701}};
    for (const auto& c : lvs) EXPECT_EQ(SaveMigration::migrate_gather_level(c.old_lv), c.new_lv) << c.old_lv;
}

TEST_F(InventorySaveTest, SavingOfflineWritesTheFileAndTheListLevel) {
    engine::make_dirs(engine::user_dir());
    // The list holds a stray 5 after the two characters; updating the list must get past an entry
    // that is no object.
    engine::write_text(engine::user_path("characters.json"),
                       R"([{"name": "Ayu", "level": 1, "face": 3}, {"name": "Budi", "level": 2}, 5])");
    fill_character();
    inv.save();
    EXPECT_EQ(file_json("save_Ayu.json"), inv.to_dict());
    // No temporary file may stay beside the finished save.
    EXPECT_FALSE(engine::file_exists(engine::user_path("save_Ayu.json.tmp")));
    Json list = file_json("characters.json");
    // Saving copies the level into the entry with the same name and leaves Budi alone.
    EXPECT_EQ(list[0]["level"], 12);
    EXPECT_EQ(list[1]["level"], 2);

    // The look is merged into the entry: the face changes from 3 to 18 and the hair is added.
    inv.save_char_look(Json{{"face", 18}, {"hair", 22}});
    list = file_json("characters.json");
    EXPECT_EQ(list[0]["face"], 18);
    EXPECT_EQ(list[0]["hair"], 22);
    EXPECT_FALSE(list[1].contains("face"));

    // A second Inventory reads the file back, so nothing can come from the memory of the first.
    Inventory other;
    other.load_for(summary());
    EXPECT_EQ(other.to_dict(), inv.to_dict());
}

// After a failed parse the player goes on with a new character, and the next save replaces
// save_Ayu.json. The damaged text therefore has to be in the .bad file by the end of the load,
// before any save can happen.
TEST_F(InventorySaveTest, UnreadableSaveIsKeptAsideNotOverwritten) {
    engine::make_dirs(engine::user_dir());
    engine::write_text(engine::user_path("save_Ayu.json"), "{\"gold\": 9000, \"bag\": [");
    inv.load_for(summary());
    EXPECT_EQ(inv.gold, 75);  // a new character for now
    EXPECT_EQ(engine::read_text(engine::user_path("save_Ayu.json.bad")), "{\"gold\": 9000, \"bag\": [");
    inv.save();
    EXPECT_EQ(engine::read_text(engine::user_path("save_Ayu.json.bad")), "{\"gold\": 9000, \"bag\": [");
    EXPECT_EQ(file_json("save_Ayu.json")["gold"], 75);

    // A save that is valid JSON but no object is no record either; it is kept beside the first.
    engine::write_text(engine::user_path("save_Ayu.json"), "[1, 2]");
    inv.load_for(summary());
    EXPECT_EQ(engine::read_text(engine::user_path("save_Ayu.json.bad")), "{\"gold\": 9000, \"bag\": [");
    // The name .bad is taken, so a number is added and the first copy survives.
    EXPECT_EQ(engine::read_text(engine::user_path("save_Ayu.json.bad.1")), "[1, 2]");
}

TEST_F(InventorySaveTest, WhereSavesGo) {
    std::vector<Json> sent;
    bool online = false, server = false;
    // The lambdas capture the flags by reference, so the test changes roles by setting online and
    // server without new hooks.
    inv.hooks.is_client_online = [&] { return online; };
    inv.hooks.is_server = [&] { return server; };
    inv.hooks.send_save = [&](const Json& r) { sent.push_back(r); };

    // Dedicated server: never a local file, also right after a load with a name.
    server = true;
    inv.load_from_dict(summary(), Json());
    inv.save();
    inv.char_name.clear();
    inv.save();
    server = false;
    // Neither server nor online client, so this would be a local save, but an empty name must not
    // produce save_.json.
    inv.save();  // empty name
    EXPECT_FALSE(engine::file_exists(engine::user_path("save_Ayu.json")));
    EXPECT_FALSE(engine::file_exists(engine::user_path("save_.json")));
    EXPECT_TRUE(sent.empty());

    // Online client: held saves only mark themselves pending; others go to the server.
    online = true;
    inv.char_name = "Ayu";
    inv.save_hold = true;
    inv.save();
    EXPECT_TRUE(inv._save_pending);
    EXPECT_TRUE(sent.empty());
    inv.save_hold = false;
    inv.save();
    // A single entry shows that the held save was not sent as well once the hold ended. The
    // assertion also guards the access to sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], inv.to_dict());
    EXPECT_FALSE(engine::file_exists(engine::user_path("save_Ayu.json")));

    // Online the character loads from the server's copy when there is one.
    inv.hooks.online_save = [] { return std::optional<Json>(Json{{"gv", 3}, {"gold", 31}}); };
    inv.load_for(summary());
    EXPECT_EQ(inv.gold, 31);
    engine::make_dirs(engine::user_dir());
    engine::write_text(engine::user_path("characters.json"), R"([{"name": "Ayu"}])");
    // The local list belongs to offline play, so a change of look while online leaves it
    // untouched.
    inv.save_char_look(Json{{"face", 18}});
    EXPECT_FALSE(file_json("characters.json")[0].contains("face"));
}

// Dots may stay, since without a separator they cannot lead out of the directory: ../../etc/x
// becomes one plain file name.
TEST_F(InventorySaveTest, FileNamesNeverCarrySeparatorsOrControlCharacters) {
    struct Case {
        // The name is a std::string because one case has a NUL inside, where a C string would end.
        // The accented case guards against testing for control characters with a signed char, in
        // which UTF-8 bytes are negative and would look smaller than a space.
        std::string name, file;
    } cases[] = {
        {"Ayu", "save_Ayu.json"},
        {"../../etc/x", "save_.._.._etc_x.json"},
        {"a\\b:c?d*e\"f|g%h<i>j", "save_a_b_c_d_e_f_g_h_i_j.json"},
        {std::string("tab\tnew\nnul") + '\0' + "z", "save_tab_new_nul_z.json"},
        {"Ébène", "save_Ébène.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(Inventory::save_file_name(c.name), c.file) << c.name;
}

}  // namespace
