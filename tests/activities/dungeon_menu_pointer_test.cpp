// The dungeon's panels under a real pointer: their buttons take clicks, their dim keeps
// them from what lies below.
#include <gtest/gtest.h>

#include "activities/dungeon.hpp"
#include "activities/dungeon_menu.hpp"
#include "activities/dungeon_travel.hpp"
#include "core/inventory.hpp"
#include "dungeon_fixture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui_root.hpp"
#include "world/player_movement.hpp"

namespace tavri {
namespace {

using engine::Cell;
using Travel = DungeonTravel;

// Lays the dungeon's menu over a button that fills the window and counts its presses, so a count
// that stays 0 shows that the menu kept the click.
class DungeonMenuPointerTest : public test::DungeonTest {
protected:
    engine::GuiRoot gui{{1000, 600}};
    int below = 0;

    void SetUp() override {
        test::DungeonTest::SetUp();
        // Inventory is shared between tests, so the level is set here and does not depend on what
        // ran before.
        Inventory::instance().level = 1;
        auto* under = gui.top().add<engine::Button>("Di bawah");
        under->set_rect({0, 0, 1000, 600});
        under->pressed.connect([this] { ++below; });
    }
    DungeonMenu& open_in_gui(Dungeon& d) {
        auto* m = gui.top().add<DungeonMenu>(d);
        // Shown as the stack would show it on top.
        m->visible = true;
        m->modal = true;
        m->set_anchors_preset(engine::Control::Preset::full_rect);
        // The tests aim at the centres of the buttons' rectangles, so the layout has to run before
        // the first click.
        gui.layout();
        return *m;
    }
    void click(engine::Vec2 p) {
        gui.input(engine::InputEvent::pointer_event(engine::InputEvent::Type::pointer_down, p));
        gui.input(engine::InputEvent::pointer_event(engine::InputEvent::Type::pointer_up, p));
        gui.update(0.016);
    }
    void run(double seconds) {
        // The small tolerance absorbs rounding in the summed steps, which could otherwise add one
        // more; run(2.1) makes 42 steps of 0.05.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) dg->process(0.05);
    }
    // Through the gate onto the first floor, then onto its first portal: the menu opens.
    Dungeon& at_portal() {
        Dungeon& d = make(table(R"([{"origin": [40, 0], "size": [100, 60], "seed": 7,
                                     "portals": [{"room": 0.5, "name": "Atas"}, {"room": 1.0, "name": "Tinggi"}]}])"));
        // The fixture's gate stands on 2,2. Stepping on it starts the way in, and the floor
        // becomes current only after the time run below.
        w->movement().place({2, 2});
        d.on_step({2, 2});
        run(2.1);
        EXPECT_EQ(d.cur, 0);
        const Cell from = d.all_portals[0].cell;
        w->movement().place(from);
        d.on_step(from);
        EXPECT_EQ(d.travel().menu(), Travel::Menu::portal);
        return d;
    }
};

TEST_F(DungeonMenuPointerTest, ADestinationTakesTheClickAndTheDimShieldsWhatIsBelow) {
    Dungeon& d = at_portal();
    DungeonMenu& m = open_in_gui(d);
    ASSERT_FALSE(m.buttons().empty());
    // The point lies inside the counting button but outside the menu's own buttons, so the click
    // must neither fall through nor close the menu.
    click({5, 5});  // on the dim
    EXPECT_EQ(below, 0);
    EXPECT_EQ(d.travel().menu(), Travel::Menu::portal);
    click(m.buttons()[0]->global_rect().center());
    EXPECT_EQ(d.travel().menu(), Travel::Menu::none);
    EXPECT_EQ(below, 0);
}

TEST_F(DungeonMenuPointerTest, TheCancelButtonTakesTheClickAndClosesTheMenu) {
    Dungeon& d = at_portal();
    DungeonMenu& m = open_in_gui(d);
    ASSERT_NE(m.cancel_button(), nullptr);
    click(m.cancel_button()->global_rect().center());
    EXPECT_EQ(d.travel().menu(), Travel::Menu::none);
    EXPECT_EQ(below, 0);
}

}  // namespace
}  // namespace tavri
