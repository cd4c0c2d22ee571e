/*
 * Wear comes from three calls: wear_hit for everything worn, wear_tool for one tool in the bag,
 * and wear_equipment for a fixed loss. The first two collect fractions set in DurabilitySettings
 * and take off whole points only. An item that falls below the break threshold is destroyed, and
 * from then on repair can neither price nor restore it. Worn items keep their durability in
 * equip_dur, where no entry means 100; bag entries carry it as a mark, where -1 means unworn.
 */
#include <gtest/gtest.h>

#include "charstate_fixture.hpp"

using charstate_test::CharStateTest;
using tavri::BagEntry;
using tavri::DurabilitySettings;
using tavri::Inventory;

namespace {

class InventoryDurabilityTest : public CharStateTest {
protected:
    void wear_hits(int n) {
        for (int i = 0; i < n; ++i) inv.wear_hit();
    }
    // Counts over all messages since the test began, so the expected numbers in a test keep
    // growing.
    int count_messages(const std::string& part) const {
        int n = 0;
        for (const auto& m : messages) n += m.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(InventoryDurabilityTest, WhichItemsWear) {
    struct Case {
        int64_t id;
        bool wears;
    } cases[] = {{20, true}, {22, true}, {23, true}, {24, true}, {25, true}, {28, true},
                 {26, true}, {27, false}, {1, false}, {10, false}, {9999, false}};
    for (const auto& c : cases) EXPECT_EQ(Inventory::has_dur(c.id), c.wears) << c.id;
    EXPECT_EQ(Inventory::dur_text(37), "Durabilitas 37/100");
    EXPECT_EQ(Inventory::dur_text(0), "Durabilitas 0/100 (RUSAK)");
}

// The default wear per hit is 0.05, so 19 hits add up to 0.95 and cost nothing, and the twentieth
// completes a point.
TEST_F(InventoryDurabilityTest, EveryTwentiethHitCostsEachWornItemAPoint) {
    inv.equip["weapon"] = 20;
    inv.equip["cape"] = 27;  // capes never wear
    wear_hits(19);
    EXPECT_EQ(inv.slot_dur("weapon"), 100);
    wear_hits(1);
    EXPECT_EQ(inv.slot_dur("weapon"), 99);
    EXPECT_FALSE(inv.equip_dur.count("cape"));

    // The fraction beyond a whole point carries over.
    DurabilitySettings::set(DurabilitySettings{5, 0.7, 0.2});
    wear_hits(3);  // 0.7, 1.4 -> 1 (0.4 kept), 1.1 -> 1 (0.1 kept)
    EXPECT_EQ(inv.slot_dur("weapon"), 97);

    // With a wear of 0 per hit, no number of hits costs a point or signals a change.
    DurabilitySettings::set(DurabilitySettings{5, 0.0, 0.2});
    int before = changes;
    wear_hits(50);
    EXPECT_EQ(inv.slot_dur("weapon"), 97);
    EXPECT_EQ(changes, before);
}

// The break test is strict. The ring goes from 5 to 4 and breaks, while the weapon goes from 6 to
// 5 and survives until the next hit.
TEST_F(InventoryDurabilityTest, WornItemsBreakBelowTheThreshold) {
    DurabilitySettings::set(DurabilitySettings{5, 1.0, 0.2});
    inv.equip["weapon"] = 20;
    inv.equip_dur["weapon"] = 6;
    inv.equip["ring"] = 22;
    inv.equip_dur["ring"] = 5;
    inv.level = 1;
    // Far above any maximum here, so the hp can equal hp_max afterwards only if the break cut it.
    inv.hp = 500;
    inv.wear_hit();
    EXPECT_EQ(inv.slot_dur("weapon"), 5);  // 5 is not below 5: stays
    EXPECT_FALSE(inv.equip.count("ring"));
    EXPECT_FALSE(inv.equip_dur.count("ring"));
    EXPECT_EQ(count_messages("Cincin Api PECAH karena aus (durabilitas di bawah 5%)!"), 1);
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max());  // the ring's +20 hp is gone
    inv.wear_hit();
    EXPECT_FALSE(inv.equip.count("weapon"));
}

// At one point per hit, each limit warns when it is first reached and then stays silent while the
// item wears on. A mark remembers the warning, and it is cleared once the item is found well above
// the limits again.
TEST_F(InventoryDurabilityTest, LowDurabilityWarnsOnceAtTwentyAndOnceAtTen) {
    DurabilitySettings::set(DurabilitySettings{5, 1.0, 0.2});
    inv.equip["weapon"] = 20;
    inv.equip_dur["weapon"] = 25;
    const std::string warn = "Peringatan: durabilitas Pedang tinggal 20%. Perbaiki di Bram sebelum pecah (di bawah 5%).";
    wear_hits(5);  // 25 -> 20
    EXPECT_EQ(count_messages("Peringatan"), 1);
    EXPECT_EQ(messages.back(), warn);
    wear_hits(5);  // -> 15: no second warning
    EXPECT_EQ(count_messages("Peringatan"), 1);
    wear_hits(5);  // -> 10
    EXPECT_EQ(count_messages("Peringatan"), 2);
    EXPECT_NE(messages.back().find("tinggal 10%"), std::string::npos);
    wear_hits(3);  // -> 7
    EXPECT_EQ(count_messages("Peringatan"), 2);

    inv.repair_all();
    wear_hits(1);  // 99 clears the mark, so the next fall to 20 warns again
    // Writing 21 directly skips the long way down; the next hit reaches 20.
    inv.equip_dur["weapon"] = 21;
    wear_hits(1);
    EXPECT_EQ(count_messages("Peringatan"), 3);

    // A fall straight past both limits warns once, at 10, and not again on the way down.
    DurabilitySettings::set(DurabilitySettings{5, 1.0, 22.0});
    inv.bag[0] = BagEntry{26, 1, 30};
    // A single use costs 22 points here: 30 - 22 = 8, below 20 and 10 but still above the break
    // threshold of 5.
    inv.wear_tool(26);
    EXPECT_EQ(inv.bag[0]->dur, 8);
    EXPECT_EQ(count_messages("Peringatan"), 4);
    EXPECT_NE(messages.back().find("Kapak tinggal 8%"), std::string::npos);
    DurabilitySettings::set(DurabilitySettings{5, 1.0, 1.0});
    inv.wear_tool(26);
    EXPECT_EQ(inv.bag[0]->dur, 7);
    EXPECT_EQ(count_messages("Peringatan"), 4);
}

// One use costs 0.2, so every fifth use takes a point from the copy with the lowest durability,
// and the lower cell wins a tie. When a stack breaks it loses one copy and the rest start again at
// 100.
TEST_F(InventoryDurabilityTest, ToolsWearTheLowestCopyAndBreakOneOfAStack) {
    inv.bag[0] = BagEntry{26, 1, 80};
    inv.bag[1] = BagEntry{26, 3, 5};
    inv.bag[2] = BagEntry{26, 1, 5};
    for (int i = 0; i < 4; ++i) inv.wear_tool(26);
    EXPECT_EQ(inv.bag[1]->dur, 5);  // four uses of 0.2: nothing yet
    inv.wear_tool(26);  // the fifth costs a point: the stack at 5 (lowest cell of the lowest) breaks one
    EXPECT_EQ(inv.bag[1], cell(26, 2, 100));
    EXPECT_EQ(messages.back(), "Kapak PECAH karena aus!");
    EXPECT_EQ(inv.bag[2], cell(26, 1, 5));
    // Cell 1 now stands at 100, so the copy at 5 in cell 2 is the lowest. The one at 80 is not
    // touched.
    for (int i = 0; i < 5; ++i) inv.wear_tool(26);
    EXPECT_FALSE(inv.bag[2]);  // a single copy empties its cell
    EXPECT_EQ(inv.bag[0], cell(26, 1, 80));

    // A plain stack gains a mark for the copy in use.
    inv.bag.fill(std::nullopt);
    inv.bag[4] = BagEntry{26, 2, -1};
    for (int i = 0; i < 5; ++i) inv.wear_tool(26);
    // An unmarked stack counts as 100, so five uses leave one mark of 99 on the whole entry.
    EXPECT_EQ(inv.bag[4], cell(26, 2, 99));

    int before = changes;
    // Ids of zero or less and tools that are not in the bag are ignored without a change signal.
    inv.wear_tool(0);
    inv.wear_tool(-3);
    inv.wear_tool(20);  // not in the bag
    EXPECT_EQ(changes, before);
}

// The returned text gives the remaining percentage or the word PECAH for a break. The helmet falls
// from 12 to 2 and breaks; the weapon falls from 50 to 40. The cape does not wear and is left out.
TEST_F(InventoryDurabilityTest, FixedWearReportsEachWornItemInSlotOrder) {
    inv.equip["weapon"] = 20;
    inv.equip_dur["weapon"] = 50;
    inv.equip["helmet"] = 24;
    inv.equip_dur["helmet"] = 12;
    inv.equip["cape"] = 27;
    inv.bag[0] = BagEntry{26, 2, -1};
    inv.bag[1] = BagEntry{22, 1, 8};
    inv.bag[2] = BagEntry{10, 5, -1};
    EXPECT_EQ(inv.wear_equipment(10), "Helm Murah PECAH, Pedang 40%");
    EXPECT_FALSE(inv.equip.count("helmet"));
    EXPECT_EQ(inv.slot_dur("weapon"), 40);
    EXPECT_EQ(inv.bag[0], cell(26, 2));  // the bag is left alone without the flag

    // With the flag set, the ring in the bag falls from 8 to below the threshold, breaks and is
    // reported. The tool stack merely drops to 90 and does not appear in the text.
    EXPECT_EQ(inv.wear_equipment(10, true), "Pedang 30%, Cincin Api PECAH");
    EXPECT_EQ(inv.bag[0], cell(26, 2, 90));  // one mark for the whole entry
    EXPECT_FALSE(inv.bag[1]);
    EXPECT_EQ(inv.bag[2], cell(10, 5));
}

// The cost of an item is price times missing share times multiplier: 200 x 0.40 x 0.3 = 24 for the
// sword at 60. A missing price gives 20 x 0.10 x 0.3 = 0.6, rounded up to 1. A bag entry at 50
// with price 30 costs 15 whether it holds one copy or three.
TEST_F(InventoryDurabilityTest, RepairCostRoundsUpAndSkipsBrokenItems) {
    struct Case {
        const char* what;
        std::map<std::string, std::pair<int64_t, int>> worn;
        std::vector<BagEntry> bag;
        double mult;
        int64_t want;
    } cases[] = {
        {"sword 200 at 60", {{"weapon", {20, 60}}}, {}, 0.3, 24},
        {"price 0 counts as 1: 0.15 rounds up", {{"helmet", {24, 50}}}, {}, 0.3, 1},
        {"missing price is 20", {{"ring", {29, 90}}}, {}, 0.3, 1},
        {"below the threshold is not priced", {{"weapon", {20, 4}}}, {}, 0.3, 0},
        {"bag entries once whatever their count", {}, {{26, 3, 50}}, 1.0, 15},
        {"unworn bag entries cost nothing", {}, {{26, 3, -1}}, 1.0, 0},
        // 24 + 0.15 + 4.5 = 28.65: the sum is rounded up once, not each item
        {"sum of all", {{"weapon", {20, 60}}, {"helmet", {24, 50}}}, {{26, 1, 50}}, 0.3, 29},
    };
    for (const auto& c : cases) {
        // The cases share one inventory, so anything left from the case before would be added to
        // the sum.
        inv.equip.clear();
        inv.equip_dur.clear();
        inv.bag.fill(std::nullopt);
        for (const auto& [slot, w] : c.worn) {
            inv.equip[slot] = w.first;
            inv.equip_dur[slot] = w.second;
        }
        for (size_t i = 0; i < c.bag.size(); ++i) inv.bag[i] = c.bag[i];
        EXPECT_EQ(inv.repair_cost(c.mult), c.want) << c.what;
    }
}

// With the threshold at 10, the helmet at 7 and the tool at 8 count as broken and stay as they
// are; under the default of 5 both would be repaired.
TEST_F(InventoryDurabilityTest, RepairRestoresWhatIsNotBroken) {
    DurabilitySettings::set(DurabilitySettings{10, 0.05, 0.2});  // a raised threshold
    inv.equip["weapon"] = 20;
    inv.equip_dur["weapon"] = 60;
    inv.equip["helmet"] = 24;
    inv.equip_dur["helmet"] = 7;
    inv.bag[0] = BagEntry{26, 2, 30};
    inv.bag[1] = BagEntry{26, 1, 8};
    inv.bag[2] = BagEntry{26, 4, -1};
    inv.repair_all();
    // A full repair erases the worn entry and sets a bag mark back to -1, the two ways of saying
    // 100.
    EXPECT_FALSE(inv.equip_dur.count("weapon"));
    EXPECT_EQ(inv.slot_dur("helmet"), 7);
    EXPECT_EQ(inv.bag[0], cell(26, 2));  // not merged into cell 2
    EXPECT_EQ(inv.bag[1], cell(26, 1, 8));
    EXPECT_EQ(inv.bag[2], cell(26, 4));
}

// The bag is emptied in cell order with the gaps closed up. Worn items follow only when the flag
// is set, so the first call leaves both of them on.
TEST_F(InventoryDurabilityTest, TakeAllForDrop) {
    inv.equip["weapon"] = 20;
    inv.equip["cape"] = 27;
    inv.equip_dur["weapon"] = 70;
    inv.bag[3] = BagEntry{10, 9, -1};
    inv.bag[7] = BagEntry{26, 1, 40};

    auto kept = inv.take_all_for_drop(false);
    EXPECT_EQ(kept, (std::vector<BagEntry>{{10, 9, -1}, {26, 1, 40}}));
    for (const auto& c : inv.bag) EXPECT_FALSE(c);
    EXPECT_EQ(inv.equip.size(), 2u);

    inv.bag[0] = BagEntry{1, 2, -1};
    auto all = inv.take_all_for_drop(true);
    // The cape has no durability entry and comes out unmarked; the weapon takes its 70 along.
    EXPECT_EQ(all, (std::vector<BagEntry>{{1, 2, -1}, {27, 1, -1}, {20, 1, 70}}));
    EXPECT_TRUE(inv.equip.empty());
    EXPECT_TRUE(inv.equip_dur.empty());
}

// A key the file lacks gets its default, as wear_hit does here, and keys that are not wear
// settings may stand beside them.
TEST_F(InventoryDurabilityTest, SettingsComeFromTheWearKeysWithDefaults) {
    std::string path = engine::user_path("pvp_fixture.json");
    engine::write_text(path, R"({"dur_break": 8, "wear_gather": 0.5, "yellow_dur_loss": 3})");
    DurabilitySettings::load_from(path);
    EXPECT_EQ(DurabilitySettings::get().dur_break, 8);
    EXPECT_DOUBLE_EQ(DurabilitySettings::get().wear_hit, 0.05);
    EXPECT_DOUBLE_EQ(DurabilitySettings::get().wear_gather, 0.5);
    EXPECT_EQ(Inventory::dur_break(), 8);
    // Valid JSON that is not an object brings back the defaults instead of keeping the 8 loaded
    // before. A missing file is accepted too and gives the defaults.
    engine::write_text(path, "[1, 2]");
    DurabilitySettings::load_from(path);
    EXPECT_EQ(DurabilitySettings::get().dur_break, 5);
    DurabilitySettings::load_from(engine::user_path("missing.json"));
    EXPECT_DOUBLE_EQ(DurabilitySettings::get().wear_gather, 0.2);
}

}  // namespace
