// Farming and rented land inside a world built with its activities: taps, held keys and
// the frame reach them through the world's own paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "activities/activity_set.hpp"
#include "activities/farm_seed_menu.hpp"
#include "activities/farm_and_land.hpp"
#include "activities/farming.hpp"
#include "activities/rent_land.hpp"
#include "core/gui_scene.hpp"
#include "core/inventory.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/core/paths.hpp"
#include "world/floor_loot.hpp"
#include "world/player_movement.hpp"
#include "world/world_geometry.hpp"
#include "activity_world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

//   x 012345678
const std::vector<std::string> ROWS = {
    "S........",  // 0
    ".........",  // 1
    ".........",  // 2
    ".........",  // 3
    ".........",  // 4
};

// Runs farming and rented land as the world itself owns them, so a test acts through taps, a held
// direction and frames, and reads the outcome from the world.
class FarmAndLandWorldTest : public test::ActivityWorldTest {
protected:
    void SetUp() override {
        ActivityWorldTest::SetUp();
        // Leases and the character are kept in files under the user path. Without removing them a
        // land rented or a plot tilled by an earlier test would still be so here.
        std::filesystem::remove(engine::user_path(RentLand::FILE));
        std::filesystem::remove(Inventory::save_path("Petani"));
    }
    void TearDown() override {
        // The world is left for the main menu, with a frame of zero length after it, before the
        // base takes down what the world was built on.
        tree.change_scene("scenes/main_menu");
        frame(0);
        ActivityWorldTest::TearDown();
    }
    World* enter_farm() {
        Json map = test::picture_map(ROWS);
        // Plot {6, 0} lies on open ground and plot {7, 3} on land 1, so one map serves both the
        // free and the refused case.
        map["farm_plots"] = Json::array({{6, 0}, {7, 3}});
        // Land 1 is the bottom right corner, its door on its left edge.
        map["rent_lands"] = Json::array({{{"id", 1},
                                          {"cells", Json::array({{7, 3}, {8, 3}, {7, 4}, {8, 4}})},
                                          {"triggers", Json::array({{6, 4}})}}});
        World* w = enter_map(map, "Petani");
        // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
        // pointer is returned as it is.
        EXPECT_TRUE(w && w->built());
        return w;
    }
    // Reaches the very objects the world drives. It dereferences the set without a check, so the
    // world has to be built with its activities.
    static FarmAndLand& fl(World& w) { return *ActivitySet::of(w)->farm_and_land; }
};

TEST_F(FarmAndLandWorldTest, ATappedPlotIsWalkedToAndTilledBesideIt) {
    World* w = enter_farm();
    ASSERT_NE(ActivitySet::of(*w), nullptr);
    Farming& farm = fl(*w).farm();
    EXPECT_TRUE(farm.is_plot({6, 0}));
    // Item 720 is the hoe, without which the plot would stay dry.
    Inventory::instance().add_item(720, 1, true);
    w->tap(G::center({6, 0}));
    EXPECT_EQ(farm.pending, (Cell{6, 0}));
    // Gives the walk up to 60 frames of 0.1 s and stops as soon as the plot changes, so the
    // position read below is the one the tilling was done from.
    for (int i = 0; i < 60 && farm.state_of({6, 0}) == Farming::dry; ++i) frame(0.1);
    EXPECT_EQ(farm.state_of({6, 0}), Farming::tilled);
    // Coming from the start at {0, 0}, the player stops one cell short of the plot.
    EXPECT_EQ(w->movement().tile_pos, (Cell{5, 0}));
}

TEST_F(FarmAndLandWorldTest, AFreeLandTurnsBackKeysAndTapsWithItsNotice) {
    World* w = enter_farm();
    RentLand& rent = fl(*w).rent();
    // A land without a tenant is closed to walking, though the map has ground there.
    EXPECT_FALSE(w->is_walkable({7, 3}));
    PlayerMovement& mv = w->movement();
    mv.place({6, 3});
    w->tap(G::center({7, 3}));
    EXPECT_EQ(w->chat_lines().back().text, "Lahan 1: Lahan Tanpa Pemilik, Pergi ke NPC Sergios untuk Sewa");
    EXPECT_TRUE(mv.path.empty());
    // Holding a key toward the land bumps into it: the notice, at most every 4 s.
    auto notices = [&] {
        size_t n = 0;
        // rfind with position 0 matches at the start of the text alone, and the comparison adds 0
        // or 1 to the count.
        for (const auto& l : w->chat_lines()) n += l.text.rfind("Lahan 1:", 0) == 0;
        return n;
    };
    mv.place({7, 2});  // above the land, away from its door
    const size_t before = notices();
    // Moves past the 4 s gap since the tap's notice, so that the first bump may speak again.
    clock.advance(5);
    w->dpad_dir = Cell{0, 1};
    // 8 frames of 0.25 s are 2 s of bumping, which fits one notice. The 10 frames after them bring
    // it to 4.5 s, enough for a second but not a third.
    for (int i = 0; i < 8; ++i) frame(0.25);
    EXPECT_EQ(notices(), before + 1);
    for (int i = 0; i < 10; ++i) frame(0.25);
    w->dpad_dir.reset();
    EXPECT_EQ(mv.tile_pos, (Cell{7, 2}));
    EXPECT_EQ(notices(), before + 2);
    mv.place({6, 3});
    // The plot on the land answers with the same notice and stays dry.
    Inventory::instance().add_item(720, 1, true);
    // True means the tap was dealt with, even though nothing was tilled.
    EXPECT_TRUE(fl(*w).farm().interact({7, 3}));
    EXPECT_EQ(fl(*w).farm().state_of({7, 3}), Farming::dry);

    // A lease that ends while the tenant stands inside puts them out on the next refresh.
    rent.server_set_owner(1, "Petani", int64_t(clock.unix) + 5);
    mv.place({8, 4});
    // 124 frames of 0.25 s make 31 s, well past the lease of 5 s, so a refresh after its end falls
    // within the loop.
    for (int i = 0; i < 31 * 4; ++i) frame(0.25);
    // The tenant lands at {5, 4}, one cell beyond the door's trigger at {6, 4}.
    EXPECT_EQ(mv.tile_pos, (Cell{5, 4}));
}

TEST_F(FarmAndLandWorldTest, AFarmKitThatDoesNotFitFallsOnThePlayersCell) {
    World* w = enter_farm();
    RentLand& rent = fl(*w).rent();
    // Replaces the price list with one plan, id "1", that costs 0 platinum for one day. The
    // character needs no platinum for it, so the bag is the one thing in the way of the kit.
    rent.cfg = RentLandConfig::from({{"prices", Json::array({{{"id", "1"}, {"label", "Sehari"}, {"platinum", 0}, {"days", 1}}})}});
    Inventory& inv = Inventory::instance();
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) inv.add_item(722, 1, true);  // non-stacking, fills every slot
    w->movement().place({2, 2});
    // A free plan takes no platinum and is not refused for it.
    const Json res = rent.rent(1, "1");
    EXPECT_TRUE(res["ok"].get<bool>()) << res["msg"];
    EXPECT_EQ(rent.owner_of(1), "Petani");
    int64_t on_floor = 0;
    // Adds up the pieces in the piles, not the piles, so the kit's 12 pieces count the same
    // however they are stacked.
    for (const auto& s : w->loot().floor_items()) on_floor += s.n;
    EXPECT_EQ(on_floor, 1 + 1 + 10);
}

// Searches depth first and gives the first button whose text starts with the prefix, or null. A
// prefix is enough because the seed buttons carry a count and a time after the name. The button
// stays owned by its parent.
engine::Button* button_named(engine::Control& c, const std::string& prefix) {
    if (auto* b = dynamic_cast<engine::Button*>(&c); b && b->text.rfind(prefix, 0) == 0) return b;
    for (const auto& ch : c.children())
        if (auto* b = button_named(*ch, prefix)) return b;
    return nullptr;
}

TEST_F(FarmAndLandWorldTest, TheSeedMenuPlantsWhatIsPressedAndIgnoresTheDim) {
    engine::GuiRoot gui({1280, 720});
    // The scene keeps a plain pointer to this local object, so it has to be cleared before the
    // test returns.
    GuiScene::set_gui(&gui);
    World* w = enter_farm();
    Farming& farm = fl(*w).farm();
    Inventory::instance().add_item(700, 3);
    // Writes the tilled state straight into the save, which spares the hoe and the tilling.
    Inventory::instance().farm[Farming::key({6, 0})] = {{"s", 1}};
    w->movement().place({5, 0});
    ASSERT_TRUE(farm.interact({6, 0}));
    ASSERT_TRUE(farm.menu_open());
    EXPECT_FALSE(w->input_free()) << "the menu's window holds the world";
    w->windows().apply();
    FarmSeedMenu* menu = fl(*w).seed_menu();
    ASSERT_TRUE(menu && menu->visible);
    // The layout has to run before the click below, which takes its target from the button's rect.
    gui.layout();
    // Sends a press and a release at the same point, through the GUI root rather than to the
    // button, so what lies on top at that point decides who gets it.
    auto click = [&](engine::Vec2 at) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::pointer_down;
        e.button = engine::MouseButton::left;
        e.pos = at;
        gui.input(e);
        e.type = engine::InputEvent::Type::pointer_up;
        gui.input(e);
    };
    click({5, 5});  // the dim: nothing closes, nothing reaches the map
    EXPECT_TRUE(farm.menu_open());
    EXPECT_TRUE(w->movement().path.empty());
    engine::Button* wheat = button_named(*menu, "Gandum");
    ASSERT_NE(wheat, nullptr);
    EXPECT_EQ(wheat->text, "Gandum  x3   (1m 00s)");
    const engine::Rect r = wheat->global_rect();
    click({r.x + r.w / 2, r.y + r.h / 2});
    EXPECT_FALSE(farm.menu_open());
    EXPECT_TRUE(w->input_free());
    w->windows().apply();
    EXPECT_FALSE(menu->visible);
    EXPECT_EQ(farm.state_of({6, 0}), Farming::growing);
    // One of the three seeds was used.
    EXPECT_EQ(Inventory::instance().bag_count(700), 2);
    // The world goes first, while the GUI it was shown in still exists; the pointer is cleared
    // after that.
    tree.change_scene("scenes/main_menu");
    frame(0);
    GuiScene::set_gui(nullptr);
}

}  // namespace
}  // namespace tavri
