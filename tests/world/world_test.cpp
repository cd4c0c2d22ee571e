/*
 * Plays the world screen without a server, through taps, keys and simulated time, and checks
 * saving, restoring, doors, the start look, messages and music. Entering loads the character's
 * save file and leaving writes it, and the Inventory singleton lives on between the two. Tests
 * that look at saves therefore use character names of their own and remove or write the file
 * first. Cells are 64 units wide, so a tap at 4 * 64 + 10 falls in column 4. The key tests build
 * their own tree and clock, because they also need a GUI root that takes input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/inventory.hpp"
#include "net/net.hpp"
#include "core/lang.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/scene_registry.hpp"
#include "engine/input/input_map.hpp"
#include "engine/ui/gui_root.hpp"
#include "support/held_input.hpp"
#include "world/map_view.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

namespace fs = std::filesystem;
using engine::Cell;
using engine::Json;

class WorldTest : public test::WorldSceneTest {
protected:
    static std::string save_of(const std::string& name) { return Inventory::save_path(name); }
};

// Pins the period from both sides: at exactly 20 s there is no file yet, and one frame later, at
// 20.25 s, there is. The second round starts right after a save, so it also shows that the timer
// restarts at zero: with 0.25 s carried over, its 80th frame would save already. Steps of 0.25 add
// up without rounding, which keeps the limit exact.
TEST_F(WorldTest, SavesJustAfterEveryTwentySecondsAlsoUnderAWindow) {
    World* w = enter({"S..."}, "Penyimpan");
    ASSERT_TRUE(w && w->built());
    const std::string file = save_of("Penyimpan");
    // A file from an earlier run would pass for a save made here.
    fs::remove(file);
    for (bool locked : {false, true}) {
        // Holds the input as an open window does, for one round; it is released at the end of the
        // loop body.
        std::unique_ptr<test::HeldInput> held = locked ? std::make_unique<test::HeldInput>(*w) : nullptr;
        for (int i = 0; i < 80; ++i) frame(0.25);  // exactly 20 s
        EXPECT_FALSE(fs::exists(file)) << locked;
        frame(0.25);
        EXPECT_TRUE(fs::exists(file)) << locked;
        fs::remove(file);
    }
}

TEST_F(WorldTest, SavesOnTheCloseRequestAndWhenTheScreenEnds) {
    World* w = enter({"S..."}, "Penutup");
    ASSERT_TRUE(w);
    const std::string file = save_of("Penutup");
    fs::remove(file);
    tree.quit(0);
    frame(0.016);
    EXPECT_TRUE(fs::exists(file));
    // Removed between the two events, so the second check cannot be met by the first save.
    fs::remove(file);
    tree.change_scene("scenes/main_menu");
    frame(0.016);
    EXPECT_EQ(tree.current_scene()->name(), "title");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(WorldTest, LeavingAndComingBackRestoresThePosition) {
    const std::vector<std::string> rows = {"S.....", "......"};
    // Without an old save the player begins at the S.
    fs::remove(save_of("Pulang"));
    World* w = enter(rows, "Pulang");
    ASSERT_TRUE(w);
    // Column 4, row 1. The 4 s of frames that follow are more than the walk takes.
    w->tap({4 * 64 + 10, 64 + 10});
    for (int i = 0; i < 40; ++i) frame(0.1);
    ASSERT_EQ(w->movement().tile_pos, (Cell{4, 1}));
    tree.change_scene("scenes/main_menu");
    frame(0.1);
    Inventory::instance().last_pos = {};  // whatever is in memory, the save decides
    World* again = enter(rows, "Pulang");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->movement().tile_pos, (Cell{4, 1}));
    EXPECT_EQ(again->movement().foot_position(), WorldGeometry::foot({4, 1}));
}

TEST_F(WorldTest, WithoutAUsableMapTheClientReturnsToTheTitle) {
    // Nothing at all, the wrong JSON type, and an object without usable content: each must be
    // turned away without a crash.
    for (Json map : {Json(), Json::array(), Json{{"ground", Json::array()}}}) {
        engine::LogCapture log;
        tree.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session(), map));
        // One frame to enter the world and one to carry out the change to the title that it asks
        // for.
        frame(0);
        frame(0);
        ASSERT_TRUE(tree.current_scene());
        EXPECT_EQ(tree.current_scene()->name(), "title") << map.dump();
        EXPECT_TRUE(log.contains("cannot enter the world", engine::LogLevel::Error));
    }
}

TEST_F(WorldTest, CameraMayShowTwoCellsBeyondTheMap) {
    Json m = test::picture_map({"S.........", ".........."});
    World* w = enter_map(m, "Kamera");
    ASSERT_TRUE(w && w->cam().limits);
    const auto& l = *w->cam().limits;
    // Two cells are 128 units. The map is 10 cells wide, so the right limit is 640 + 128 = 768.
    EXPECT_FLOAT_EQ(l.x, -128);
    EXPECT_FLOAT_EQ(l.x + l.w, 768);
    EXPECT_FLOAT_EQ(l.y, -128);
    EXPECT_FLOAT_EQ(l.y + l.h, (2 + 2) * 64);
}

TEST_F(WorldTest, RestoredPositionFallsBackToTheStartWhenNoLongerWalkable) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Cell expect;
    };
    // The stored cell is {3, 0}. In the second map that column holds a wall and in the third a
    // gap, so both lead back to the S.
    const Case cases[] = {
        {"still walkable", {"S...."}, {3, 0}},
        {"blocked since", {"S..#."}, {0, 0}},
        {"no ground there now", {"S.. ."}, {0, 0}},
    };
    for (const Case& c : cases) {
        Inventory& inv = Inventory::instance();
        inv.load_for(Json{{"name", "Pengembara"}, {"level", 1}});
        // Written to the file through save(), because entering loads the character again. The
        // dungeon flag is off, so only the map decides.
        inv.last_pos = {3, 0};
        inv.last_dg = false;
        inv.save();
        World* w = enter(c.rows, "Pengembara");
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->movement().tile_pos, c.expect) << c.name;
        // Whatever was taken is what the next save stores.
        w->remember_pos();
        EXPECT_EQ(inv.last_pos, (Inventory::Pos{c.expect.x, c.expect.y})) << c.name;
    }
}

TEST_F(WorldTest, AWalkEndingOnADoorOpensItsShop) {
    World* w = enter({"S....h....", ".........."}, "Pembeli");
    ASSERT_TRUE(w);
    std::vector<std::pair<World::Door, Cell>> opened;
    std::string shop;
    w->door_opened.connect(*w, [&](World::Door d, Cell c, const Json& v) {
        opened.push_back({d, c});
        shop = engine::json_str(v, "name", "");
    });
    // The door stands in column 5 of the top row, between the S and this target, so the walk has
    // to use the lower row. A door opens when a walk ends on it, not for being near the way.
    w->tap({9 * 64 + 10, 10});  // past the door: goes round, opens nothing
    for (int i = 0; i < 80; ++i) frame(0.1);
    EXPECT_EQ(w->movement().tile_pos, (Cell{9, 0}));
    EXPECT_TRUE(opened.empty());
    // Column 6 is not marked in the map text: the door reaches one cell to its right. The signal
    // must report the cell that was walked to, not the door's own.
    w->tap({6 * 64 + 10, 10});  // the door's widened right cell
    for (int i = 0; i < 80; ++i) frame(0.1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, World::Door::shop);
    EXPECT_EQ(opened[0].second, (Cell{6, 0}));
    EXPECT_EQ(shop, "Toko Item");
}

// One cell may be the door of several kinds; the first in the fixed order opens.
TEST_F(WorldTest, DoorKindsOpenInTheirOrder) {
    struct Case {
        const char* name;
        // Pointers to members, so that a case can name which of the grid's door maps get the cell.
        std::vector<DoorMap WalkGrid::*> maps;
        Json value;
        World::Door opens;
    };
    // Where a case has several maps, the winner is added last, so the order of adding cannot
    // explain the result. In the station case the value decides: the same shop map opens a
    // workshop when its entry names a station.
    const Case cases[] = {
        {"warehouse first", {&WalkGrid::skin_cells, &WalkGrid::shop_cells, &WalkGrid::warehouse_cells}, true,
         World::Door::warehouse},
        {"guild hall before shops", {&WalkGrid::shop_cells, &WalkGrid::guild_cells}, true, World::Door::guild_hall},
        {"trainer before item shop", {&WalkGrid::shop_cells, &WalkGrid::spell_cells}, "Guru", World::Door::spell_shop},
        {"shop with a station", {&WalkGrid::shop_cells}, Json{{"name", "Bengkel"}, {"station", "smelter"}},
         World::Door::workshop},
        {"skin shop last", {&WalkGrid::skin_cells}, "Toko Skin", World::Door::skin_shop},
    };
    for (const Case& c : cases) {
        World* w = enter({"S..."}, "Pintu");
        ASSERT_TRUE(w) << c.name;
        for (auto m : c.maps) (w->grid().*m).add({3, 0}, c.value);
        std::vector<World::Door> opened;
        w->door_opened.connect(*w, [&](World::Door d, Cell, const Json&) { opened.push_back(d); });
        // Each round uses the same character, and leaving the last screen saved it on the door.
        // Without this the tap would aim at the cell it already stands on, and no walk would end
        // there.
        w->movement().place({0, 0});
        w->tap({3 * 64 + 10, 10});
        for (int i = 0; i < 20; ++i) frame(0.1);
        EXPECT_EQ(opened, (std::vector<World::Door>{c.opens})) << c.name;
    }
}

TEST_F(WorldTest, WhileAWindowHoldsTheInputTapsAndStepsWait) {
    World* w = enter({"S...."}, "Sabar");
    ASSERT_TRUE(w);
    // Kept in a pointer so that it can be let go in mid-test.
    auto held = std::make_unique<test::HeldInput>(*w);
    w->tap({3 * 64 + 10, 10});
    for (int i = 0; i < 20; ++i) frame(0.1);
    EXPECT_EQ(w->movement().tile_pos, (Cell{0, 0}));
    // With the input free again, death is the one thing left to stop the tap. No frame is needed
    // to see it: an accepted tap would fill the path at once.
    held.reset();
    w->player_dead = true;
    w->tap({3 * 64 + 10, 10});
    EXPECT_TRUE(w->movement().path.empty());
}

TEST_F(WorldTest, OfflineBuildWritesTheGreetingAndHasAMapView) {
    World* w = enter({"S.."}, "Penyapa");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->mode(), World::Mode::offline);
    ASSERT_FALSE(w->chat_lines().empty());
    EXPECT_TRUE(w->chat_lines()[0].system);
    const std::string id = "id_connection_to_game_server_established";
    EXPECT_EQ(w->chat_lines()[0].text, Lang::instance().t(id));
    // A missing text would come back as its id, and the comparison before would then pass for the
    // wrong reason.
    EXPECT_NE(w->chat_lines()[0].text, id);
    EXPECT_NE(w->view(), nullptr);
    EXPECT_TRUE(w->monsters.empty());
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

TEST(WorldKeysTest, DefaultKeysFillOnlyActionsWithoutBindings) {
    engine::InputMap map;
    // Bound before the defaults are registered, as a player's own choice would be. It must stay
    // the sole key of its action, while an unbound action such as move_left gets its full default
    // set.
    map.bind("move_up", {engine::Key::i, engine::MouseButton::none});
    World::register_actions(map);
    EXPECT_EQ(map.bindings("move_up"), (std::vector<engine::InputMap::Binding>{{engine::Key::i}}));
    EXPECT_EQ(map.bindings("move_left"),
              (std::vector<engine::InputMap::Binding>{{engine::Key::a}, {engine::Key::left}}));
    EXPECT_EQ(map.bindings("toggle_chat").size(), 1u);
    EXPECT_EQ(map.bindings("potion_mp"), (std::vector<engine::InputMap::Binding>{{engine::Key::num4}}));
}

// Sends real input events through the GUI root instead of calling the world. The GUI must be
// updated along with the tree in each frame, which the fixture's frame() does not do.
TEST(WorldKeysTest, HeldKeysWalkAndPointerPressesTapTheMap) {
    engine::FakeClock clock;
    engine::set_clock(&clock);
    engine::GuiRoot gui({640, 360});
    GuiScene::set_gui(&gui);
    {
        // The inner block ends the tree, and the world in it, before the global GUI and clock
        // pointers are cleared.
        engine::NodeTree tree;
        tree.root().set_meta("current_char", Json{{"name", "Penjelajah"}, {"level", 1}});
        tree.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session(), test::picture_map({"S.....", "......"})));
        auto frame = [&](double dt) {
            clock.advance(dt);
            gui.update(dt);
            tree.process_frame(dt);
        };
        frame(0);
        auto* w = dynamic_cast<World*>(tree.current_scene());
        ASSERT_TRUE(w);
        w->movement().place({0, 0});
        engine::InputEvent key;
        key.type = engine::InputEvent::Type::key;
        key.key = engine::Key::d;
        key.pressed = true;
        gui.input(key);
        // One frame with the key down starts a single step, and the tile changes at its start. The
        // second of frames after the release shows that no further step follows.
        frame(0.1);
        EXPECT_EQ(w->movement().tile_pos, (Cell{1, 0}));
        key.pressed = false;
        gui.input(key);
        for (int i = 0; i < 10; ++i) frame(0.1);
        EXPECT_EQ(w->movement().tile_pos, (Cell{1, 0}));

        // A press on the map walks to the cell under the pointer.
        gui.layout();
        frame(0.1);
        // The camera follows the player, so the screen point is worked out only now, after the
        // walk has ended.
        const engine::Vec2 at = w->cam().world_to_screen(WorldGeometry::center({4, 1}));
        engine::InputEvent press;
        press.type = engine::InputEvent::Type::pointer_down;
        press.button = engine::MouseButton::left;
        press.pos = at;
        gui.input(press);
        // The marker is set by the press itself, before a frame has run.
        EXPECT_EQ(w->movement().marker_cell, (Cell{4, 1}));
        for (int i = 0; i < 30; ++i) frame(0.1);
        EXPECT_EQ(w->movement().tile_pos, (Cell{4, 1}));
    }
    GuiScene::set_gui(nullptr);
    engine::set_clock(nullptr);
}

// The look at the start has three sources: the worn skin, the own look kept when it was put on,
// and the character's record. The values are picked so that the result shows which source won for
// each key.
TEST_F(WorldTest, AWornSkinIsMergedOverTheLookAtTheStart) {
    const Json base = {{"body", 4}, {"hair", 7}, {"hair_color", "c9a227"}, {"eye_color", "2d7a3d"}};
    struct Case {
        const char* what;
        std::string gender, worn;
        Json stored_base;
        int64_t body;  // -1: the look stays as it was
    };
    // The same skin gives body 23 or 16 depending on gender. An unknown skin or an empty kept look
    // must leave the record exactly as chosen.
    const Case cases[] = {
        {"female look of the skin", "female", "penjaga_hutan", base, 23},
        {"male look of the skin", "male", "penjaga_hutan", base, 16},
        {"a skin the shop no longer sells", "male", "hilang_entah_ke_mana", base, -1},
        {"no own look kept", "male", "penjaga_hutan", Json::object(), -1},
    };
    for (const Case& c : cases) {
        Inventory& inv = Inventory::instance();
        inv.load_for(Json{{"name", "Peraga"}, {"level", 1}});
        inv.skin_worn = c.worn;
        inv.skin_base = c.stored_base;
        // Stored first, since entering the world loads the inventory from the file.
        inv.save();
        // It has no hair and another eye colour than the kept look: hair 7 can then only come from
        // the kept look, and "7a4aa8" only from this record.
        const Json chosen = {
            {"name", "Peraga"}, {"level", 1}, {"gender", c.gender}, {"body", 4}, {"eye_color", "7a4aa8"}};
        tree.root().set_meta("current_char", chosen);
        tree.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session(), test::picture_map({"S.."})));
        frame(0);
        auto* w = dynamic_cast<World*>(tree.current_scene());
        ASSERT_TRUE(w && w->built()) << c.what;
        const Json& d = w->char_data();
        if (c.body < 0) {
            EXPECT_EQ(d, chosen) << c.what;
            continue;
        }
        EXPECT_EQ(d["body"], c.body) << c.what;
        EXPECT_EQ(d["body_color"], "2d7a3d") << c.what;
        EXPECT_EQ(d["hair"], 7) << c.what << ": the own hair stays";
        EXPECT_EQ(d["eye_color"], "7a4aa8") << c.what << ": not a look key of skins, the record's own stays";
        EXPECT_EQ(d["skin"], "f2c9a0") << c.what << ": a key the base lacks takes its default";
        EXPECT_EQ(d["name"], "Peraga") << c.what;
    }
}

TEST_F(WorldTest, WithoutAChosenCharacterTheDefaultOneIsPlayed) {
    // enter() would set this value again, so the world is put into the tree by hand.
    tree.root().remove_meta("current_char");
    tree.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session(), test::picture_map({"S.."})));
    frame(0);
    auto* w = dynamic_cast<World*>(tree.current_scene());
    ASSERT_TRUE(w && w->built());
    EXPECT_EQ(w->char_data(), (Json{{"name", "Pemain"}, {"level", 1}}));
    EXPECT_EQ(Inventory::instance().char_name, "Pemain");
}

TEST_F(WorldTest, InventoryMessagesBecomeSystemLinesOfTheCurrentScreenOnly) {
    World* w = enter({"S.."}, "Pesan");
    ASSERT_TRUE(w);
    Inventory::instance().message.emit("Tas penuh");
    ASSERT_FALSE(w->chat_lines().empty());
    EXPECT_EQ(w->chat_lines().back().text, "Tas penuh");
    EXPECT_TRUE(w->chat_lines().back().system);

    // The old screen is gone: no line reaches it, and the new one hears each message once.
    tree.change_scene("scenes/main_menu");
    frame(0);
    // Sent while no world exists; a connection that outlived its screen would call into a
    // destroyed object here.
    Inventory::instance().message.emit("tanpa layar");
    World* again = enter({"S.."}, "Pesan");
    ASSERT_TRUE(again);
    // Growth by exactly one shows that the new screen is connected once and that nothing is left
    // over from the old one.
    const size_t before = again->chat_lines().size();
    Inventory::instance().message.emit("sekali");
    ASSERT_EQ(again->chat_lines().size(), before + 1);
    EXPECT_EQ(again->chat_lines().back().text, "sekali");
}

TEST_F(WorldTest, TownMusicPlaysUnlessTheStoredCellIsTakenInsideADungeon) {
    // Without a dungeon floor a stored dungeon cell is not taken: the player starts in town.
    struct Case {
        const char* name;
        bool stored_in_dungeon;
        Cell expect;
    };
    const Case cases[] = {{"town cell", false, {2, 0}}, {"dungeon cell, no floor", true, {0, 0}}};
    for (const Case& c : cases) {
        fs::remove(save_of("Musik"));
        ASSERT_TRUE(enter({"S...."}, "Musik")) << c.name;
        // Set just before leaving. The file was removed above, so the second entry finds what
        // leaving has written.
        Inventory::instance().last_pos = {2, 0};
        Inventory::instance().last_dg = c.stored_in_dungeon;
        tree.change_scene("scenes/main_menu");
        frame(0);
        // Music from the first visit would still be counted, so it is stopped and the count
        // checked at zero before coming back.
        Sound::instance().stop_music();
        ASSERT_EQ(Sound::instance().music_player_count(), 0u);
        World* w = enter({"S...."}, "Musik");
        ASSERT_TRUE(w) << c.name;
        // The same cell {2, 0} is taken when stored as a town cell and ignored when stored as a
        // dungeon cell. Either way the player stands in town, so both cases expect music.
        EXPECT_EQ(w->movement().tile_pos, c.expect) << c.name;
        EXPECT_GT(Sound::instance().music_player_count(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace tavri
