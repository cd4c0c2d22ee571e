// The PvP rules read the world's own table of other players' figures.
#include <gtest/gtest.h>

#include "core/outfit.hpp"
#include "net/net.hpp"
#include "pvp_fixture.hpp"
#include "world/remote_players.hpp"

namespace tavri {
namespace {

using engine::Json;

class PvpRemoteTest : public test::PvpTest {
protected:
    // Hosting starts before the world is entered, and TearDown goes the other way: PvP and world
    // first, then the network.
    void SetUp() override {
        test::PvpTest::SetUp();
        ASSERT_EQ(net().host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
        start();
    }
    void TearDown() override {
        test::PvpTest::TearDown();
        net().stop();
    }
    // The PvP flag of another player is part of the info record given to the world's table, not of
    // the Inventory.
    RemotePlayer& add(int peer, engine::Cell at, bool flag) {
        Json info = Outfit::default_data("male", "warrior");
        info["name"] = "Bram";
        info["pvp"] = flag;
        RemotePlayer& r = w->remotes().add(peer, info);
        r.move_to(at, "down");
        return r;
    }
};

TEST_F(PvpRemoteTest, ARealFigureInTheBlackZoneCanBeAttackedUntilItGoesOutOfSight) {
    place({8, 2});
    EXPECT_EQ(pvp->can_attack(5), "Pemain itu tidak ada.");
    RemotePlayer& bram = add(5, {9, 2}, false);
    // An empty answer means the attack is allowed. No tick has run since place(), so the player's
    // own flag is still off and the zone alone decides.
    EXPECT_EQ(pvp->can_attack(5), "") << "the black zone allows every attack";
    pvp->set_target(5);
    EXPECT_EQ(pvp->target_id(), 5);
    EXPECT_EQ(last_line(), "Menyerang Bram!");
    bram.go_far();
    EXPECT_EQ(pvp->can_attack(5), "Pemain itu tidak terlihat.");
    // In the blue zone nobody is attacked, whatever the flags.
    Inventory::instance().pvp = true;
    place({3, 2});
    add(6, {3, 3}, true);
    // Both flags are on and the cells touch, so only the zone can refuse.
    EXPECT_NE(pvp->can_attack(6), "");
}

}  // namespace
}  // namespace tavri
