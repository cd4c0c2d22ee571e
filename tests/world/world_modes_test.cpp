/*
 * Plays the same world screen as a dedicated server, offline and as a LAN host, and compares what
 * each role builds and does per frame. A test first puts the shared net() object into its role and
 * then enters a map through the fixture. Time passes only through frame(), so periods can be
 * checked to the step. TearDown stops the network, so the next test starts without a role. The
 * sparkle test builds its World by hand, because its widgets must be in the layer before the
 * screen enters the tree.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/assets.hpp"
#include "core/inventory.hpp"
#include "core/item_sparkle_control.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/scene_registry.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/texture_rect.hpp"
#include "net/net.hpp"
#include "world/map_view.hpp"
#include "world/player_movement.hpp"
#include "world/world_net.hpp"
#include "world/world.hpp"
#include "quiet_server.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class WorldModesTest : public test::WorldSceneTest {
protected:
    void TearDown() override {
        // The network stops first, while the fake clock is still installed; the base TearDown
        // takes the clock away.
        net().stop();
        WorldSceneTest::TearDown();
    }
    // Hands the result back so that the test itself can assert it: an ASSERT in here would leave
    // only this helper. The tests call it before entering a map, so the world is built with the
    // server already running.
    bool serve() {
        return test::start_quiet_server();
    }
};

TEST_F(WorldModesTest, TheDedicatedServerBuildsWithoutPicturesAndRunsOnlyItsTick) {
    ASSERT_TRUE(serve());
    World* w = enter({"S...", "...."});
    ASSERT_TRUE(w && w->built());
    EXPECT_EQ(w->mode(), World::Mode::server);
    EXPECT_EQ(w->view(), nullptr);
    EXPECT_EQ(w->outfit(), nullptr);
    EXPECT_TRUE(w->grid().is_walkable({3, 1}));
    int ticks = 0;
    // The callback writes to a local of this test, so no frame may run once the body has ended.
    w->server_tick = [&](double dt) {
        EXPECT_DOUBLE_EQ(dt, 0.25);
        ++ticks;
    };
    // The path is set directly, past any input handling: a player who walks would have left {0, 0}
    // long before the end. The 100 frames make 25 s, longer than the 20 s between offline saves,
    // so a running save timer would show as well.
    w->movement().path = {{1, 0}, {2, 0}};
    for (int i = 0; i < 100; ++i) frame(0.25);
    EXPECT_EQ(ticks, 100);
    // No walking and no periodic save happen on the server's own player.
    EXPECT_EQ(w->movement().tile_pos, (Cell{0, 0}));
    EXPECT_DOUBLE_EQ(w->save_timer, 0);
}

TEST_F(WorldModesTest, OnlyTheServerPlaysANamelessHiddenCharacterAndIdlesItsDisplay) {
    engine::GuiRoot gui({640, 360});
    // The GUI root is a local behind a global pointer, which has to be cleared before this test
    // returns.
    GuiScene::set_gui(&gui);
    const engine::TextureRef pic = Assets::instance().ui("goto_walk_indicator");
    ASSERT_TRUE(pic);
    for (bool server : {false, true}) {
        SCOPED_TRACE(server ? "server" : "offline");
        net().stop();
        if (server) {
            ASSERT_TRUE(serve());
        }
        Sound::instance().stop_music();
        // Level 7 and a real name differ from the server's blank character at level 1, so the
        // result shows which record was used.
        tree.root().set_meta("current_char", Json{{"name", "Pengunjung"}, {"level", 7}});
        auto made = std::make_unique<World>(Inventory::instance(), net().session(), test::picture_map({"S..."}));
        // An icon with its overlay, as a window would have it; the overlay redraws when
        // its texture is first seen, unless it was idled before.
        auto* icon = made->layer().add<engine::TextureRect>(pic);
        icon->set_rect({10, 10, 48, 48});
        ItemSparkle::attach(*icon);
        ItemSparkleControl* sparkle = nullptr;
        // attach() may add a backdrop besides the overlay, both of the same type; the one that is
        // not the backdrop is wanted.
        for (const auto& c : icon->children())
            if (auto* o = dynamic_cast<ItemSparkleControl*>(c.get()); o && !o->is_backdrop()) sparkle = o;
        ASSERT_TRUE(sparkle);
        // A control without a sparkle is the counter-check: idling must not reach the rest of the
        // layer.
        auto* plain = made->layer().add<engine::Control>();
        tree.change_scene_to(std::move(made));
        frame(0);
        frame(0);
        // The GUI updates only after the world has entered, so a server has had its chance to idle
        // the overlay. Offline this update causes the one redraw expected below.
        gui.update(0.016);
        auto* w = dynamic_cast<World*>(tree.current_scene());
        ASSERT_TRUE(w && w->built());
        const Inventory& inv = Inventory::instance();
        if (server) {
            EXPECT_EQ(w->char_data(), (Json{{"name", ""}, {"level", 1}}));
            EXPECT_EQ(inv.char_name, "");
        } else {
            EXPECT_EQ(engine::json_str(w->char_data(), "name", "?"), "Pengunjung");
            EXPECT_EQ(inv.char_name, "Pengunjung");
        }
        EXPECT_EQ(w->player_hidden(), server);
        EXPECT_EQ(sparkle->processing, !server);
        EXPECT_EQ(sparkle->sparkle().redraws(), server ? 0 : 1);
        EXPECT_TRUE(plain->processing);
        EXPECT_EQ(Sound::instance().music_player_count() > 0, !server);
    }
    // The world leaves while its GUI root still exists; only then is the pointer cleared.
    tree.change_scene("scenes/main_menu");
    frame(0);
    GuiScene::set_gui(nullptr);
}

TEST_F(WorldModesTest, TheDedicatedServerStopsWithStatusOneWithoutAMap) {
    ASSERT_TRUE(serve());
    engine::LogCapture log;
    Json broken = test::picture_map({"S"});
    // Without this one key the map is unusable. A client would go back to the title, but here the
    // world stays the current scene, so enter_map() still returns it, and the tree is asked to
    // quit.
    broken.erase("objects");
    World* w = enter_map(broken);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->built());
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_status(), 1);
    EXPECT_TRUE(log.contains("objects"));
}

TEST_F(WorldModesTest, ALanHostRepeatsItsPositionEveryOneAndAHalfSeconds) {
    ASSERT_EQ(net().host(Json{{"name", "Tuan Rumah"}}, 0), Net::Error::ok);
    World* w = enter({"S...", "...."});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->mode(), World::Mode::lan_host);
    EXPECT_NE(w->view(), nullptr);
    // A position the keep-alive has not sent yet.
    net().players[1]["tile"] = Json::array({-5, -5});
    w->movement().place({2, 1});
    // Five frames make 1.25 s, short of the period, so the marker {-5, -5} must survive although
    // the player already stands on {2, 1}. The sixth frame reaches 1.5 s and overwrites it.
    for (int i = 0; i < 5; ++i) frame(0.25);
    EXPECT_EQ(net().players[1]["tile"], Json::array({-5, -5}));
    frame(0.25);
    EXPECT_EQ(net().players[1]["tile"], Json::array({2, 1}));
}

TEST_F(WorldModesTest, ACorrectionDuringAStepStopsItOnTheGivenTileFacingAsBefore) {
    ASSERT_EQ(net().host(Json{{"name", "Tuan Rumah"}}, 0), Net::Error::ok);
    World* w = enter({"S...", "...."});
    ASSERT_TRUE(w && w->network());
    PlayerMovement& mv = w->movement();
    mv.place({0, 0});
    ASSERT_TRUE(mv.try_step({1, 0}));
    // Long enough to be under way and too short to arrive, so the correction meets a step in
    // progress.
    frame(0.05);
    ASSERT_TRUE(mv.moving);
    const std::string facing = mv.facing;
    // The step goes right, but the given tile lies below the start. A facing worked out from the
    // correction would therefore change, and the comparison below would catch it.
    w->network()->on_corrected({0, 1});
    EXPECT_FALSE(mv.moving);
    EXPECT_EQ(mv.tile_pos, (engine::Cell{0, 1}));
    EXPECT_EQ(mv.facing, facing);
    EXPECT_EQ(net().players[1]["tile"], Json::array({0, 1})) << "the tile goes back as the player's own";
    // Another 0.4 s of frames, in which a step that was only paused would carry on and move the
    // tile.
    for (int i = 0; i < 8; ++i) frame(0.05);
    EXPECT_EQ(mv.tile_pos, (engine::Cell{0, 1})) << "the step does not finish later";
}

}  // namespace
}  // namespace tavri
