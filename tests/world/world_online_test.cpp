// The world on a client logged in to a dedicated server: the server owns the monsters.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scoped_connection.hpp"
#include "net/net.hpp"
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
    test::Outcome out;
    {
        test::ScopedDataDir pinned(test::server_cert_pem());
        // Cut when the block ends: a later login must not write into this test's gone outcome.
        engine::ScopedConnection conn = test::watch(net().online_result, out);
        net().connect_online("127.0.0.1", server.hosted_port, "Rana", "good");
        test::pump({test::step(server), test::step(net())}, [&] { return out.done; });
    }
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

}  // namespace
}  // namespace tavri
