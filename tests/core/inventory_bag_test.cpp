/*
 * These tests drive the Inventory that CharStateTest provides as inv, mostly by writing cells and
 * worn slots directly and then calling one operation. Results are read back in three ways: the
 * return value, the cells left behind, and the fixture's messages and changes, which record what
 * the player is told and how often a change is signalled. A BagEntry is item id, count and
 * durability, where -1 means an unmarked copy. Adding is the central rule, as its stacking, weight
 * and free-cell limits also show up when worn items come off and when the warehouse gives things
 * back.
 */
#include <gtest/gtest.h>

#include "charstate_fixture.hpp"
#include "core/lang.hpp"

using charstate_test::CharStateTest;
using tavri::BagCell;
using tavri::BagEntry;
using tavri::Inventory;

namespace {

class InventoryBagTest : public CharStateTest {
protected:
    // One plain copy in every cell leaves no free cell. With item 11 at 0.25 kg the whole bag
    // stays light, so a refusal comes from the cells and not from the weight.
    void fill_bag(int64_t id) {
        for (auto& c : inv.bag) c = BagEntry{id, 1, -1};
    }
    // The player's language, never the bare key.
    static std::string no_free_cell() {
        std::string t = tavri::Lang::instance().t("id_no_free_backpack_position_found");
        EXPECT_EQ(t.find("id_no_free"), std::string::npos);
        return t;
    }
};

// add_item returns how many copies did not fit and names the limit in last_fail: "slots",
// "weight", or empty when all went in.
TEST_F(InventoryBagTest, AddItemStacksFillsCellsAndReportsWhyItFellShort) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, BagCell>> before;
        int64_t id, count;
        bool force;
        int dur;
        int64_t left;
        std::string fail;
        std::vector<std::pair<int, BagCell>> after;  // cells checked afterwards
    };
    // Cells 0 to 16 hold rings and cell 17, the last one, holds the only stack with room. Of 20
    // copies, 999 - 990 = 9 go in and 11 are left.
    std::vector<std::pair<int, BagCell>> full_with_stack;
    for (int i = 0; i < 17; ++i) full_with_stack.push_back({i, cell(29, 1)});
    full_with_stack.push_back({17, cell(10, 990)});
    std::vector<std::pair<int, BagCell>> heavy = {{0, cell(40, 1)}};  // 499.5 kg
    std::vector<std::pair<int, BagCell>> full_of_rings;
    for (int i = 0; i < 18; ++i) full_of_rings.push_back({i, cell(29, 1)});

    // The bare capacity is 500 kg, so beside the 499.5 kg item only 0.5 kg is free. Item 11 weighs
    // 0.25 kg, so two of five fit and three are left. Stacks end at 999: 1000 copies make 999 and
    // 1, and 5 copies on a stack of 998 put 1 there and 4 in the first free cell. Copies with a
    // durability below 100 take a cell each and never join a plain stack.
    const Case cases[] = {
        {"1000 of a stackable item", {}, 10, 1000, false, -1, 0, "", {{0, cell(10, 999)}, {1, cell(10, 1)}, {2, {}}}},
        {"tops up the existing stack first", {{3, cell(10, 998)}}, 10, 5, false, -1, 0, "",
         {{0, cell(10, 4)}, {3, cell(10, 999)}}},
        {"full bag with a stack at 990", full_with_stack, 10, 20, false, -1, 11, "slots", {{17, cell(10, 999)}}},
        {"weight slack of 0.0001", heavy, 11, 5, false, -1, 3, "weight", {{1, cell(11, 2)}}},
        {"rounding error of the carried weight is forgiven", {{0, cell(40, 1)}, {1, cell(12, 3)}}, 12, 5, false, -1, 3,
         "weight", {{1, cell(12, 5)}, {2, {}}}},
        {"nothing fits by weight", {{0, cell(40, 1)}, {1, cell(11, 2)}}, 11, 4, false, -1, 4, "weight",
         {{2, {}}}},
        {"force skips the weight check", heavy, 11, 5, true, -1, 0, "", {{1, cell(11, 5)}}},
        {"force still needs cells", full_of_rings, 11, 5, true, -1, 5, "slots", {}},
        {"worn copies one per cell beside a plain stack", {{0, cell(26, 4)}}, 26, 3, false, 40, 0, "",
         {{0, cell(26, 4)}, {1, cell(26, 1, 40)}, {2, cell(26, 1, 40)}, {3, cell(26, 1, 40)}}},
        {"durability 100 gives plain copies", {{0, cell(26, 4)}}, 26, 2, false, 100, 0, "", {{0, cell(26, 6)}, {1, {}}}},
        {"a worn stack is never topped up", {{0, cell(26, 2, 30)}}, 26, 1, false, -1, 0, "",
         {{0, cell(26, 2, 30)}, {1, cell(26, 1)}}},
        {"durability on an item that never wears", {}, 10, 2, false, 40, 0, "", {{0, cell(10, 2)}}},
        {"non-stackable one per cell", {}, 22, 2, false, -1, 0, "", {{0, cell(22, 1)}, {1, cell(22, 1)}, {2, {}}}},
        {"unknown item", {}, 12345, 7, false, -1, 0, "", {{0, {}}}},
    };
    for (const Case& c : cases) {
        inv.bag.fill(std::nullopt);
        // A value no call produces shows that add_item writes last_fail itself, and clears it when
        // everything fits.
        inv.last_fail = "stale";
        for (const auto& [i, e] : c.before) inv.bag[i] = e;
        EXPECT_EQ(inv.add_item(c.id, c.count, c.force, c.dur), c.left) << c.what;
        // For an unknown item only the returned count and the cells are checked, not the reason.
        if (c.id != 12345) {
            EXPECT_EQ(inv.last_fail, c.fail) << c.what;
        }
        for (const auto& [i, e] : c.after) EXPECT_EQ(inv.bag[i], e) << c.what << " cell " << i;
    }
}

TEST_F(InventoryBagTest, FullTextNamesTheCapacityOnlyForWeight) {
    inv.equip["backpack"] = 25;  // +20 kg
    inv.bag[0] = BagEntry{40, 1, -1};
    inv.last_fail = "weight";
    EXPECT_EQ(inv.full_text(), "Terlalu berat! Kapasitas 520 kg (pakai tas untuk menambah).");
    inv.last_fail = "slots";
    EXPECT_EQ(inv.full_text(), no_free_cell());
    // Backpack 1 kg + stone 499.5 kg; worn items count once, bag entries times their count.
    inv.bag[1] = BagEntry{11, 4, -1};
    // Four of item 11 at 0.25 kg give the last 1.0.
    EXPECT_DOUBLE_EQ(inv.carried_weight(), 1.0 + 499.5 + 1.0);
    EXPECT_DOUBLE_EQ(inv.capacity(), 520.0);
}

// drop_slot hands back what it took out, while remove_at just discards it. Both cut a too large
// count down to what the cell holds, and a cell that reaches zero becomes empty.
TEST_F(InventoryBagTest, RemoveDropAndCount) {
    inv.bag[2] = BagEntry{26, 3, 40};
    inv.bag[5] = BagEntry{26, 7, -1};
    EXPECT_EQ(inv.bag_count(26), 10);  // worn copies included

    auto part = inv.drop_slot(5, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(*part, (BagEntry{26, 2, -1}));
    EXPECT_EQ(inv.bag[5]->n, 5);
    // Asking for 50 of 3 gives the 3 there are.
    auto whole = inv.drop_slot(2, 50);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, (BagEntry{26, 3, 40}));  // keeps its mark
    EXPECT_FALSE(inv.bag[2]);
    EXPECT_FALSE(inv.drop_slot(2));
    // A cell number outside the bag gives nothing, just as an empty cell does.
    EXPECT_FALSE(inv.drop_slot(99));

    inv.remove_at(5, 4);
    EXPECT_EQ(inv.bag[5]->n, 1);
    inv.remove_at(5, 9);
    EXPECT_FALSE(inv.bag[5]);
    int before = changes;
    inv.remove_at(5);  // empty cell: nothing, no signal
    EXPECT_EQ(changes, before);
}

// The level is checked before the vocation: at level 3 the staff is refused for its level although
// the vocation is wrong too. An empty string means the item may be worn.
TEST_F(InventoryBagTest, EquipBlockByLevelAndVocation) {
    inv.level = 3;
    EXPECT_EQ(inv.equip_block(21), "Tongkat butuh level 5 (levelmu 3).");
    inv.level = 5;
    EXPECT_EQ(inv.equip_block(21), "Tongkat khusus Wizard.");
    inv.vocation = "wizard";
    EXPECT_EQ(inv.equip_block(21), "");
    EXPECT_EQ(inv.equip_block(20), "");

    inv.vocation = "warrior";
    inv.bag[0] = BagEntry{21, 1, -1};
    // A refused use returns an empty string, sends the reason as a message and leaves the item in
    // its cell.
    EXPECT_EQ(inv.use_slot(0), "");
    EXPECT_EQ(messages.back(), "Tongkat khusus Wizard.");
    EXPECT_TRUE(inv.bag[0]);
    EXPECT_FALSE(inv.equip.count("weapon"));
}

TEST_F(InventoryBagTest, WearingSwapsTheOldItemBackWithItsDurability) {
    // Single item: the old weapon takes the same cell and keeps dur 100 as a mark.
    inv.equip["weapon"] = 97;
    // The sword's mark of 70 moves to equip_dur. The old weapon has no entry there, which counts
    // as 100.
    inv.bag[4] = BagEntry{20, 1, 70};
    EXPECT_EQ(inv.use_slot(4), "equip");
    EXPECT_EQ(inv.equip["weapon"], 20);
    EXPECT_EQ(inv.equip_dur["weapon"], 70);
    EXPECT_EQ(inv.bag[4], cell(97, 1, 100));

    // From a pair: one stays in the cell, the old weapon goes to a free cell.
    inv.bag.fill(std::nullopt);
    inv.equip["shield"] = 23;
    inv.bag[2] = BagEntry{29, 2, -1};
    inv.equip["ring"] = 22;
    inv.equip_dur["ring"] = 100;
    // Cell 2 still holds the other ring, so the old one goes to the lowest free cell, 0.
    EXPECT_EQ(inv.use_slot(2), "equip");
    EXPECT_EQ(inv.bag[2], cell(29, 1));
    EXPECT_EQ(inv.bag[0], cell(22, 1));  // added back by the adding rule: no mark at 100
    inv.bag.fill(std::nullopt);

    // From a stack: one comes off, the old ring goes to a free cell with its durability.
    inv.equip["ring"] = 22;
    inv.equip_dur["ring"] = 55;
    inv.bag[6] = BagEntry{29, 3, -1};
    EXPECT_EQ(inv.use_slot(6), "equip");
    EXPECT_EQ(inv.bag[6]->n, 2);
    EXPECT_EQ(inv.equip["ring"], 29);
    EXPECT_EQ(inv.equip_dur["ring"], 100);  // always written
    EXPECT_EQ(inv.bag[0], cell(22, 1, 55));
}

// Taking one ring off a stack of 3 frees no cell, so room for the old ring must exist before
// anything moves. The refusal changes neither the stack nor the worn slot.
TEST_F(InventoryBagTest, WearingFromAStackIntoAFullBagIsRefusedUnlessTheOldItemStacks) {
    fill_bag(11);
    inv.bag[0] = BagEntry{29, 3, -1};
    inv.equip["ring"] = 22;  // not stackable: no room for it
    EXPECT_EQ(inv.use_slot(0), "");
    EXPECT_EQ(inv.bag[0]->n, 3);
    EXPECT_EQ(inv.equip["ring"], 22);
    EXPECT_EQ(messages.back(), no_free_cell());

    // The old item joins an unworn stack of itself with room: allowed.
    inv.bag[1] = BagEntry{29, 5, -1};
    inv.equip["ring"] = 29;
    inv.equip_dur["ring"] = 100;
    inv.bag[0] = BagEntry{29, 3, -1};
    EXPECT_EQ(inv.use_slot(0), "equip");
    // One ring goes on and one comes back, so 3 + 5 stays 8. The sum leaves open which of the two
    // stacks takes the old ring.
    EXPECT_EQ(inv.bag[0]->n + inv.bag[1]->n, 8);
}

TEST_F(InventoryBagTest, WearingASingleStackableItemMergesTheOldOneIntoAStack) {
    inv.equip["ring"] = 29;
    inv.bag[0] = BagEntry{29, 4, -1};
    inv.bag[3] = BagEntry{29, 1, -1};
    // 29 is a ring that wears: the old copy comes back with dur 100 and so never merges.
    EXPECT_EQ(inv.use_slot(3), "equip");
    // The mark of 100 differs from the -1 of the plain stack in cell 0, and entries with different
    // marks stay apart.
    EXPECT_EQ(inv.bag[3], cell(29, 1, 100));
    EXPECT_EQ(inv.bag[0]->n, 4);

    // A cape does not wear: the old cape merges into the other stack and its cell empties.
    inv.bag.fill(std::nullopt);
    inv.equip["cape"] = 32;
    inv.bag[0] = BagEntry{32, 4, -1};
    inv.bag[3] = BagEntry{32, 1, -1};
    EXPECT_EQ(inv.use_slot(3), "equip");
    EXPECT_FALSE(inv.bag[3]);
    EXPECT_EQ(inv.bag[0], cell(32, 5));
    EXPECT_EQ(inv.equip["cape"], 32);
}

// Losing an item that raises the maximum must also cut the current values: 120 hp falls to 100 and
// 55 mp to 50. With no free cell the item stays on and nothing is lost.
TEST_F(InventoryBagTest, EquipCutsVitalsAndUnequipNeedsAFreeCell) {
    inv.level = 1;
    inv.equip["ring"] = 22;  // +20 hp, +5 mp
    inv.hp = inv.hp_max();
    inv.mp = inv.mp_max();
    ASSERT_DOUBLE_EQ(inv.hp, 120.0);
    fill_bag(11);
    EXPECT_FALSE(inv.unequip("ring"));
    EXPECT_EQ(inv.equip["ring"], 22);
    EXPECT_FALSE(inv.unequip("helmet"));  // nothing worn: no message
    size_t msgs = messages.size();
    EXPECT_FALSE(inv.unequip("cape"));
    EXPECT_EQ(messages.size(), msgs);

    // Cell 9 is now the only free one, so the ring has to land there, with its durability of 40 as
    // the mark. Both the worn slot and its durability entry are erased.
    inv.bag[9].reset();
    inv.equip_dur["ring"] = 40;
    EXPECT_TRUE(inv.unequip("ring"));
    EXPECT_EQ(inv.bag[9], cell(22, 1, 40));
    EXPECT_FALSE(inv.equip.count("ring"));
    EXPECT_FALSE(inv.equip_dur.count("ring"));
    EXPECT_DOUBLE_EQ(inv.hp, 100.0);
    EXPECT_DOUBLE_EQ(inv.mp, 50.0);
}

// The hook decides whether a book can be read and supplies the text. A copy is used up only when
// it reports success, but the text is shown either way.
TEST_F(InventoryBagTest, UseSlotReadsBooksThroughTheGatheringHook) {
    inv.bag[2] = BagEntry{30, 2, -1};
    EXPECT_EQ(inv.use_slot(2), "");  // no gathering rules: nothing happens
    EXPECT_EQ(inv.bag[2]->n, 2);

    bool ok = false;
    // ok is captured by reference, so setting it to true later changes the answer without
    // installing the hook again.
    inv.hooks.use_book = [&](tavri::Inventory&, int64_t id) { return tavri::BookUse{ok, "buku " + std::to_string(id)}; };
    EXPECT_EQ(inv.use_slot(2), "");
    EXPECT_EQ(messages.back(), "buku 30");
    EXPECT_EQ(inv.bag[2]->n, 2);
    ok = true;
    EXPECT_EQ(inv.use_slot(2), "book");
    EXPECT_EQ(inv.bag[2]->n, 1);

    inv.bag[3] = BagEntry{10, 1, -1};
    EXPECT_EQ(inv.use_slot(3), "");  // plain material
    EXPECT_EQ(inv.use_slot(7), "");  // empty cell
    // use_item_id looks for the item in the bag and returns "none" when there is no copy. The next
    // call finds book 30 in cell 2 and uses the last copy, which empties the cell.
    EXPECT_EQ(inv.use_item_id(777), "none");
    EXPECT_EQ(inv.use_item_id(30), "book");
    EXPECT_FALSE(inv.bag[2]);
}

// wh_deposit takes bag cell, count and tab; wh_withdraw takes tab, cell and count. Both return the
// number moved, and a count of 0 means the whole entry. What does not move stays where it was.
TEST_F(InventoryBagTest, WarehouseDepositsOnlyIntoOpenTabsAndWithdrawsFromAny) {
    inv.bag[0] = BagEntry{10, 50, -1};
    EXPECT_EQ(inv.wh_deposit(0, 10, 3), 0);  // tabs 0..2 open by default
    EXPECT_EQ(inv.bag[0]->n, 50);
    EXPECT_EQ(inv.wh_deposit(0, 10, 2), 10);
    EXPECT_EQ(inv.bag[0]->n, 40);
    EXPECT_EQ(inv.wh_deposit(0, 0, 2), 40);  // 0 takes the whole entry into the same stack
    EXPECT_FALSE(inv.bag[0]);
    EXPECT_EQ(inv.wh_tabs[2][0], cell(10, 50));
    EXPECT_EQ(inv.wh_deposit(0, 5, 2), 0);  // empty cell

    // A worn copy keeps its durability both ways.
    inv.bag[1] = BagEntry{26, 1, 33};
    EXPECT_EQ(inv.wh_deposit(1, 1, 0), 1);
    EXPECT_EQ(inv.wh_tabs[0][0], cell(26, 1, 33));

    // Locked tab 4 can still be emptied.
    inv.wh_tabs[4][7] = BagEntry{10, 30, -1};
    // Locked tabs count as well: 50 in tab 2 and 30 in tab 4 make 80.
    EXPECT_EQ(inv.warehouse_count(10), 80);
    EXPECT_EQ(inv.wh_used(4), 1);
    EXPECT_EQ(inv.wh_withdraw(4, 7, 12), 12);
    EXPECT_EQ(inv.wh_tabs[4][7]->n, 18);
    // The 12 copies from tab 4 already lie in bag cell 0, so the worn tool goes to cell 1.
    EXPECT_EQ(inv.wh_withdraw(0, 0, 0), 1);
    EXPECT_EQ(inv.bag[0], cell(10, 12));
    EXPECT_EQ(inv.bag[1], cell(26, 1, 33));
    EXPECT_EQ(inv.wh_withdraw(0, 0, 0), 0);

    // Withdrawing is bound by weight; the rest stays in the cell.
    inv.bag.fill(std::nullopt);
    inv.bag[0] = BagEntry{40, 1, -1};
    inv.wh_tabs[1][0] = BagEntry{11, 9, -1};
    // With 0.5 kg free, two of the nine 0.25 kg copies come out and seven stay.
    EXPECT_EQ(inv.wh_withdraw(1, 0, 0), 2);
    EXPECT_EQ(inv.wh_tabs[1][0]->n, 7);
    EXPECT_EQ(inv.last_fail, "weight");

    // An item the table no longer has moves nothing.
    inv.wh_tabs[1][1] = BagEntry{5555, 3, -1};
    EXPECT_EQ(inv.wh_withdraw(1, 1, 0), 0);
}

// An account value of 6 opens tabs 0 to 5, so tab 5 accepts a deposit.
TEST_F(InventoryBagTest, WarehouseOpenTabsFollowTheAccount) {
    write_account(engine::Json{{"wh_tabs", 6}});
    inv.bag[0] = BagEntry{10, 5, -1};
    EXPECT_EQ(inv.wh_deposit(0, 5, 5), 5);
    // wh_add returns what did not fit and is not bound by the open tabs: tab 19 takes all 2500
    // copies as 999 + 999 + 502, which is three cells.
    EXPECT_EQ(inv.wh_add(19, 10, 2500), 0);
    EXPECT_EQ(inv.wh_used(19), 3);
    EXPECT_EQ(inv.wh_add(25, 10, 4), 4);  // no such tab
}

// Repeated counts add up under one key, and got uses the item id written as text. A skin counts as
// owned if either the character's own list or the account names it, so "naga" is found without
// being in skins_owned.
TEST_F(InventoryBagTest, CountersAndSkins) {
    inv.count_kill("wolf");
    inv.count_kill("wolf");
    inv.count_got(10, 7);
    inv.count_got(10, 3);
    inv.count_harvest("ore");
    EXPECT_EQ(inv.stats.kills["wolf"], 2);
    EXPECT_EQ(inv.stats.got["10"], 10);
    EXPECT_EQ(inv.stats.harv["ore"], 1);

    EXPECT_FALSE(inv.has_skin("ksatria"));
    inv.skins_owned.push_back("ksatria");
    EXPECT_TRUE(inv.has_skin("ksatria"));
    write_account(engine::Json{{"skins", {"naga"}}});
    EXPECT_TRUE(inv.has_skin("naga"));
}

}  // namespace
