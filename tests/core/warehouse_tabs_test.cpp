// The warehouse holds only the tabs something was put in, and reads, copies and compares
// as if all twenty were there.
#include <gtest/gtest.h>

#include <stdexcept>

#include "charstate_fixture.hpp"
#include "core/inventory.hpp"
#include "core/warehouse_tabs.hpp"

using charstate_test::CharStateTest;
using engine::Json;

namespace tavri::test {
namespace {

int tabs_made(const WarehouseTabs& w) {
    int n = 0;
    w.for_each_made([&n](const WarehouseTabs::Tab&) { ++n; });
    return n;
}

TEST(WarehouseTabsTest, ReadsMakeNothingWritesMakeTheirTabAndCopiesAreTheirOwn) {
    WarehouseTabs w;
    const WarehouseTabs& read = w;
    EXPECT_FALSE(read[7][3]);
    EXPECT_EQ(tabs_made(w), 0) << "a read leaves the tab unmade";
    w[7][3] = BagEntry{10, 4, -1};
    EXPECT_EQ(tabs_made(w), 1);
    EXPECT_THROW((void)read[WarehouseTabs::TABS], std::out_of_range);

    WarehouseTabs copy = w;
    copy[7][3]->n = 9;
    copy[2][0] = BagEntry{26, 1, 30};
    EXPECT_EQ(read[7][3]->n, 4) << "a copy has cells of its own";
    EXPECT_FALSE(read[2][0]);
    EXPECT_FALSE(copy == w);

    // An empty tab that was made equals one that never was.
    WarehouseTabs other = w;
    (void)other[15];
    EXPECT_TRUE(other == w);
    w.clear();
    EXPECT_EQ(tabs_made(w), 0);
    EXPECT_TRUE(w == WarehouseTabs());
}

class WarehouseLoadTest : public CharStateTest {};

// A character loaded from its save holds only the tabs its save fills.
TEST_F(WarehouseLoadTest, ALoadedCharacterHoldsOnlyTheTabsItsSaveFills) {
    Inventory filled;
    filled.load_from_dict(Json{{"name", "Ayu"}, {"vocation", "warrior"}}, Json());
    filled.wh_tabs[0][0] = BagEntry{10, 5, -1};
    filled.wh_tabs[19][99] = BagEntry{26, 1, 12};
    const Json save = filled.to_dict();

    Inventory again;
    again.load_from_dict(Json{{"name", "Ayu"}, {"vocation", "warrior"}}, save);
    EXPECT_EQ(tabs_made(again.wh_tabs), 2);
    EXPECT_EQ(again.wh_tabs, filled.wh_tabs);
    EXPECT_EQ(again.warehouse_count(26), 1);
    again.load_from_dict(Json{{"name", "Ayu"}, {"vocation", "warrior"}}, Json());
    EXPECT_EQ(tabs_made(again.wh_tabs), 0) << "a fresh character keeps none of the one before";
}

}  // namespace
}  // namespace tavri::test
