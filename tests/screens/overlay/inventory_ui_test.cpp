// The bag window of the head-up frame: selection, use, drop amounts, and a confirm box on
// the world's window stack.
#include <gtest/gtest.h>

#include "../hud_fixture.hpp"
#include "screens/overlay/drop_dialog.hpp"
#include "screens/overlay/inventory_ui.hpp"
#include "world/confirm_box.hpp"

namespace tavri::test {
namespace {

using InventoryUITest = HudTest;

TEST_F(InventoryUITest, OpensWithTheBagKeyWithoutHoldingTheWorld) {
    InventoryUI* bag = hud->bag_window();
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(hud->action("toggle_inventory"));
    // The window is checked after a frame has run, both on opening and on closing.
    frame();
    EXPECT_TRUE(bag->visible);
    EXPECT_TRUE(world->input_free()) << "the bag lets the world go on";
    bag->close_requested.emit();
    frame();
    EXPECT_FALSE(bag->visible);
}

TEST_F(InventoryUITest, SelectingAnEmptyCellEmptiesTheInfoAndUseAndDropDoNothing) {
    InventoryUI& bag = *hud->bag_window();
    const int64_t stone = item_with_slot("");
    inv().bag[0] = BagEntry{stone, 5, -1};
    // Fills the info text first, so the later check shows that tapping the empty cell 7 cleared
    // it.
    bag.bag_tap(0);
    EXPECT_FALSE(bag.info().text().empty());
    bag.bag_tap(7);
    EXPECT_EQ(bag.selected, 7);
    EXPECT_TRUE(bag.info().text().empty());
    bag.use_selected();
    bag.drop_selected();
    EXPECT_EQ(bag.drop_dialog(), nullptr);
    // The five items in cell 0 prove that use and drop did not fall back to the earlier selection.
    EXPECT_EQ(inv().bag[0]->n, 5);
}

TEST_F(InventoryUITest, DropAmountsOfAStackOfFive) {
    InventoryUI& bag = *hud->bag_window();
    const int64_t stone = item_with_slot("");
    struct Case {
        const char* typed;
        int64_t quick;  // -1: type the text
        int64_t dropped;
    };
    // Typed text that gives no amount of at least 1 drops a single item. Both quick(100) and
    // quick(0) drop the whole stack of 5.
    for (const Case& c : {Case{"0", -1, 1}, Case{"abc", -1, 1}, Case{"", 100, 5}, Case{"", 0, 5}}) {
        SCOPED_TRACE(c.typed);
        // Each round needs an empty floor, because the checks below expect exactly one item lying
        // there.
        clear_floor();
        inv().bag[1] = BagEntry{stone, 5, -1};
        bag.selected = 1;
        bag.drop_selected();
        ASSERT_NE(bag.drop_dialog(), nullptr);
        EXPECT_EQ(bag.drop_dialog()->title().text().rfind("Drop ", 0), 0u);
        if (c.quick >= 0)
            bag.drop_dialog()->quick(c.quick);
        else
            bag.drop_dialog()->field().set_text(c.typed);
        bag.drop_dialog()->confirm();
        ASSERT_EQ(world->loot().floor_items().size(), 1u);
        EXPECT_EQ(world->loot().floor_items()[0].n, c.dropped);
        inv().bag[1].reset();
    }
    // This holds for the last case, which drops all 5. The first two cases leave 4 in the cell.
    EXPECT_EQ(bag.selected, -1) << "the drop that emptied the cell cleared the selection";
}

TEST_F(InventoryUITest, AConfirmBoxOnTheStackHoldsTheWorldUntilAnswered) {
    int confirmed = 0;
    ConfirmBox* box = ConfirmBox::open(world->windows(), world->layer(), "T", "B", "Ya", [&] { ++confirmed; });
    // The hold starts with the opening itself, before any frame has run.
    EXPECT_FALSE(world->input_free());
    frame();
    EXPECT_EQ(world->windows().top(), box);
    world->windows().escape();  // Escape cancels it
    EXPECT_TRUE(world->input_free());
    EXPECT_EQ(confirmed, 0);
    // Escape frees the input at once, but the box leaves the stack with the next frame, so the
    // size is checked after it.
    frame();
    EXPECT_EQ(world->windows().size(), 0u);
}

}  // namespace
}  // namespace tavri::test
