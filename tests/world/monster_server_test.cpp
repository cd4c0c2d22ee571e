#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "core/inventory.hpp"
#include "monster_fixture.hpp"
#include "net/net.hpp"
#include "quiet_server.hpp"
#include "world/monster_spawner.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class MonsterServerTest : public test::MonsterTest {
protected:
    struct Attack {
        int64_t net_id, peer;
    };
    std::vector<Attack> attacks;
    std::vector<Cell> moves;
    std::optional<MonsterHooks::Target> target;
    std::vector<Cell> players;

    void SetUp() override {
        MonsterTest::SetUp();
        ASSERT_TRUE(test::start_quiet_server());
        hooks.server_monster_target = [this](Monster&) { return target; };
        hooks.server_player_at = [this](Cell c) { return std::find(players.begin(), players.end(), c) != players.end(); };
        hooks.server_monster_attack = [this](Monster& m, int64_t peer) { attacks.push_back({m.network_id, peer}); };
        hooks.server_monster_moved = [this](Monster& m) { moves.push_back(m.tile); };
    }
    void TearDown() override {
        net().stop();
        MonsterTest::TearDown();
    }
    // The server's frame runs its own tick, not the client's nearby list.
    void think(Monster* m, double seconds) {
        for (int i = 0, n = int(seconds / STEP + 0.5); i < n; ++i) {
            m->tick(STEP);
            frame(STEP);
        }
    }
};

TEST_F(MonsterServerTest, TheNamedPlayerIsChasedAndStruckThroughTheServerAndEveryStepIsReported) {
    open({"S.........", "..........", ".........."});
    ASSERT_EQ(w->mode(), World::Mode::server);
    Monster* m = add({7, 1});
    // Nobody named: no chase, whoever stands near.
    think(m, 3);
    EXPECT_EQ(m->target_peer, 0);
    EXPECT_TRUE(attacks.empty());
    // Peer 4 on (2, 1); peer 5 stands on (3, 1), in the way.
    target = MonsterHooks::Target{4, {2, 1}};
    players = {{2, 1}, {3, 1}};
    think(m, 6);
    EXPECT_EQ(m->target_peer, 4);
    ASSERT_FALSE(attacks.empty());
    EXPECT_EQ(attacks[0].peer, 4);
    EXPECT_TRUE(hits.empty()) << "the server's combat deals the damage";
    EXPECT_EQ(std::abs(m->tile.x - 2) + std::abs(m->tile.y - 1), 1);
    EXPECT_NE(m->tile, (Cell{3, 1})) << "a player's cell is never entered";
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), m->tile);
    // The local player's death means nothing to a server monster.
    w->player_dead = true;
    const size_t before = attacks.size();
    think(m, 3);
    EXPECT_GT(attacks.size(), before);
}

TEST_F(MonsterServerTest, ServerMonstersAreNumberedAndTheirDeathsReportedWithoutALocalReward) {
    Json map = test::picture_map({"S.........", ".........."});
    map["spawns"] = Json::parse(R"([[4, 1, "slime_hijau"], [6, 1, "slime_hijau"]])");
    open_map(map);
    MonsterSpawner& sp = w->spawner();
    ASSERT_EQ(w->monsters.size(), 2u);
    EXPECT_EQ(w->monsters[0].as<Monster>()->network_id, 1);
    EXPECT_EQ(w->monsters[1].as<Monster>()->network_id, 2);
    int spawned = 0;
    std::vector<std::pair<int64_t, int64_t>> died, rewarded;
    sp.hooks.mon_spawned = [&](Monster& m) { spawned += int(m.network_id); };
    sp.hooks.mon_died = [&](Monster& m, int64_t hitter) { died.push_back({m.network_id, hitter}); };
    sp.hooks.reward = [&](Monster& m, int64_t peer) { rewarded.push_back({m.network_id, peer}); };
    Monster* third = sp.spawn_monster({{"x", 8}, {"y", 0}, {"monster", "slime_hijau"}});
    ASSERT_TRUE(third);
    EXPECT_EQ(third->network_id, 3);
    EXPECT_EQ(spawned, 3);
    ASSERT_EQ(sp.mon_by_id.size(), 3u);

    const int64_t xp = Inventory::instance().xp, gold = Inventory::instance().gold;
    Monster* first = w->monsters[0].as<Monster>();
    first->last_hitter = 9;
    first->take_damage(1e9);
    third->take_damage(1e9);  // nobody hit it: no reward
    EXPECT_EQ(died, (std::vector<std::pair<int64_t, int64_t>>{{1, 9}, {3, 0}}));
    EXPECT_EQ(rewarded, (std::vector<std::pair<int64_t, int64_t>>{{1, 9}}));
    EXPECT_EQ(sp.mon_by_id.count(1), 0u);
    EXPECT_EQ(sp.mon_by_id.count(3), 0u);
    EXPECT_EQ(Inventory::instance().xp, xp);
    EXPECT_EQ(Inventory::instance().gold, gold);
    // Both come back with new numbers; the server's hidden player on the start holds nothing.
    run(46);
    EXPECT_EQ(w->monsters.size(), 3u);
    EXPECT_EQ(sp.mon_by_id.size(), 3u);
    EXPECT_TRUE(sp.mon_by_id.count(4) && sp.mon_by_id.count(5));
}

// A player walking into another chunk gets the monsters around packed straight from them:
// the bytes are those of the list's JSON, so the client reads what it read before.
TEST_F(MonsterServerTest, TheMonstersAroundPackAsTheirListDoes) {
    open({"S...................", "....................", "...................."});
    ASSERT_NE(net().world, nullptr);
    // More than a small list holds, numbers of every width, a scaled level, and two left out.
    for (int i = 0; i < 19; ++i) {
        Monster* m = add({i, 1 + i % 2}, slime(i % 3 ? Json::object() : Json{{"scaled", true}, {"level", 40 + i}}));
        m->network_id = i == 3 ? 70000 : i == 4 ? int64_t{1} << 40 : i + 1;
        m->hp = i % 2 ? 12.25 : 1.0 / (i + 3);
        m->dir = i % 2 ? "left" : "down";
    }
    w->monsters[5].as<Monster>()->network_id = 0;  // not known to clients
    w->monsters[6].as<Monster>()->take_damage(1e9);
    const auto both = [&](Tile t, int radius) {
        std::string direct, whole;
        net().world->pack_monsters_near(t, radius, direct);
        const Json list = net().world->monsters_near(t, radius);
        Json::to_msgpack(list, whole);
        return std::tuple{direct, whole, list.size()};
    };
    const auto [direct, whole, n] = both({0, 0}, 24);
    EXPECT_EQ(n, 17u);
    EXPECT_EQ(direct, whole);
    const auto [none, none_whole, none_n] = both({500, 500}, 24);
    EXPECT_EQ(none_n, 0u);
    EXPECT_EQ(none, none_whole);
}

}  // namespace
}  // namespace tavri
