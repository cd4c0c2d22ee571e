// The world on a client logged in to a dedicated server: the server owns the monsters.
#include <gtest/gtest.h>

#include <memory>

#include "core/inventory.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/scoped_connection.hpp"
#include "net/net_inventory_hooks.hpp"
#include "net/net.hpp"
#include "world/floor_loot.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "net_harness.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Json;

class WorldOnlineTest : public test::WorldSceneTest {
protected:
    void TearDown() override {
        net().stop();
        WorldSceneTest::TearDown();
    }
    // Logs this client in to `server` as "Rana"; the outcome's message on failure.
    test::Outcome log_in(Net& server) {
        test::Outcome out;
        test::ScopedDataDir pinned(test::server_cert_pem());
        // Cut when this returns: a later login must not write into a gone outcome.
        engine::ScopedConnection conn = test::watch(net().online_result, out);
        net().connect_online("127.0.0.1", server.hosted_port, "Rana", "good");
        test::pump({test::step(server), test::step(net())}, [&] { return out.done; });
        return out;
    }
    static Json map_with_spawns() {
        Json m = test::picture_map({"S.......", "........", "........"});
        m["spawns"] = Json::array({Json::array({5, 1, "goblin"}), Json::array({7, 2, "slime_hijau"})});
        return m;
    }
};

TEST_F(WorldOnlineTest, AClientOfTheServerSpawnsNoMonstersOfItsOwn) {
    World* offline = enter_map(map_with_spawns());
    ASSERT_TRUE(offline && offline->built());
    ASSERT_EQ(offline->monsters.size(), 2u) << "the map spawns monsters at all";

    Net server;
    ASSERT_NE(test::start_fake_server(server), nullptr);
    const test::Outcome out = log_in(server);
    ASSERT_TRUE(out.ok) << out.msg;
    ASSERT_TRUE(net().is_client_online());

    World* w = enter_map(map_with_spawns(), "Rana");
    ASSERT_TRUE(w && w->built());
    EXPECT_EQ(w->mode(), World::Mode::online_client);
    EXPECT_TRUE(w->monsters.empty());
    for (int i = 0; i < 8; ++i) frame(0.25);
    EXPECT_TRUE(w->monsters.empty()) << "nothing respawns or appears without the server";
    server.stop();
}

// An online character of the same name as a local one never touches the local save: it
// loads the server's copy and its saves go to the server, also once the line is lost.
TEST_F(WorldOnlineTest, AnOnlineCharacterNeverReadsOrWritesTheLocalSaveOfItsName) {
    Inventory& inv = Inventory::instance();
    const InventoryHooks old_hooks = inv.hooks;
    NetInventoryHooks::install(inv, net());
    const std::string local = Inventory::save_path("Rana");
    engine::make_dirs(engine::user_dir());
    ASSERT_TRUE(engine::write_text(local, R"({"gold":5,"level":2})"));

    Net server;
    test::FakeServer* fake = test::start_fake_server(server);
    ASSERT_NE(fake, nullptr);
    const test::Outcome out = log_in(server);
    ASSERT_TRUE(out.ok) << out.msg;
    net().session().online_char = "Rana";  // as after the server accepted the character
    tree.root().set_meta("online_save", Json{{"gold", 777}, {"level", 4}});
    tree.root().set_meta("online_rev", 7);

    World* w = enter_map(test::picture_map({"S......."}), "Rana");
    ASSERT_TRUE(w && w->built());
    EXPECT_EQ(inv.gold, 777);
    EXPECT_EQ(inv.level, 4);

    inv.gold = 900;
    w->save();
    auto sent = [&] {
        size_t n = 0;
        for (const auto& c : fake->calls) n += c.second == "_srv_save";
        return n;
    };
    EXPECT_TRUE(test::pump({test::step(server), test::step(net())}, [&] { return sent() >= 1; }));
    // The save names the change number of the copy it was built on, or the server refuses it.
    ASSERT_FALSE(fake->saves.empty());
    EXPECT_EQ(fake->saves.back().value("rev", Json()), 7) << fake->saves.back().dump();
    net().stop();
    w->save();  // no connection now: still never the local file
    EXPECT_EQ(engine::read_text(local).value_or(""), R"({"gold":5,"level":2})");

    inv.from_server = false;
    server.stop();
    inv.hooks = old_hooks;
    engine::remove_file(local);
}

// The server judges the first place it hears of against the save it holds: the game sends
// it once in the world, and it is the saved tile the world was built on.
TEST_F(WorldOnlineTest, TheFirstPlaceSentComesAfterEnteringAndIsTheSavedTile) {
    Net server;
    test::FakeServer* fake = test::start_fake_server(server);
    ASSERT_NE(fake, nullptr);
    fake->world = true;
    const test::Outcome out = log_in(server);
    ASSERT_TRUE(out.ok) << out.msg;
    net().session().online_char = "Rana";
    tree.root().set_meta("online_save", Json{{"gold", 5}, {"level", 1}, {"pos", Json::array({5, 0, 0})}});
    World* w = enter_map(test::picture_map({"S......."}), "Rana");
    ASSERT_TRUE(w && w->built());
    ASSERT_EQ(w->movement().tile_pos, (engine::Cell{5, 0}));
    ASSERT_TRUE(test::pump({test::step(server), test::step(net())}, [&] { return !fake->moves.empty(); }));
    EXPECT_TRUE(fake->moves.front().first) << "sent before entering the world";
    EXPECT_EQ(fake->moves.front().second, (Tile{5, 0}));
    server.stop();
}

// The server answers each pick-up once: with the tile's new list, or, refusing it, with
// the list it keeps. What it kept on the floor leaves the bag again; what it took stays.
TEST_F(WorldOnlineTest, APickUpTheServerRefusesLeavesTheBagAgain) {
    constexpr int64_t POTION = 1, SWORD = 97;
    Net server;
    ASSERT_NE(test::start_fake_server(server), nullptr);
    const test::Outcome out = log_in(server);
    ASSERT_TRUE(out.ok) << out.msg;
    World* w = enter_map(test::picture_map({"S......."}), "Rana");
    ASSERT_TRUE(w && w->built());
    ASSERT_EQ(w->mode(), World::Mode::online_client);
    Inventory& inv = Inventory::instance();
    FloorLoot& loot = w->loot();
    const engine::Cell here = w->movement().tile_pos;
    const Json two = Json::array({Json::array({POTION, 3}), Json::array({SWORD, 1})});
    const Json sword_only = Json::array({Json::array({SWORD, 1})});
    const Json none = Json::array();

    struct Case {
        const char* what;
        std::vector<int> picks;      // stack indexes taken one after the other (-1: all)
        std::vector<Json> answers;   // what the server sends back for the tile, in order
        int64_t potions, swords;     // in the bag afterwards
    };
    const std::vector<Case> cases = {
        {"accepted", {-1}, {none}, 3, 1},
        {"refused", {-1}, {two}, 0, 0},
        {"first kept, second refused", {0, 0}, {sword_only, sword_only}, 3, 0},
        {"both kept", {0, 0}, {sword_only, none}, 3, 1},
        {"someone else changed the tile", {-1}, {Json::array({Json::array({POTION, 9})})}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inv.bag = {};
        loot.net_loot_changed(here, two);
        for (int i : c.picks) loot.pickup_at(here, i);
        for (const Json& a : c.answers) loot.net_loot_changed(here, a);
        EXPECT_EQ(inv.bag_count(POTION), c.potions);
        EXPECT_EQ(inv.bag_count(SWORD), c.swords);
    }
    server.stop();
}

}  // namespace
}  // namespace tavri
