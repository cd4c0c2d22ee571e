/*
 * Runs the server's monster tick on small picture maps, with hand-written player lists in place of
 * network peers. A quiet server has to be up before the world is built, so that the world takes
 * server mode; the tick is then built over that world's monsters and wired into the monster hooks.
 * A test changes the player list or the fake time, ticks, and reads back targets, attacks, the
 * tick list or the area index.
 */
#include <gtest/gtest.h>

#include <memory>

#include "monster_fixture.hpp"
#include "net/net.hpp"
#include "quiet_server.hpp"
#include "world/server_world_tick.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using Player = ServerWorldTick::Player;

// Order matters: SetUp starts the server, open_server builds the world and the tick, and only then
// can a test add monsters. The sources and hooks read these fields at call time, so a test steers
// a running tick by assigning to players or now_ms.
class ServerWorldTickTest : public test::MonsterTest {
protected:
    std::vector<Player> players;
    // Keyed by the spawn tile, since the current tile changes while a monster chases.
    std::vector<std::pair<int64_t, int64_t>> attacks;  // monster's spawn x, peer
    double combat_time = 0;
    int combat_runs = 0;
    double now_ms = 0;
    std::unique_ptr<ServerWorldTick> tick;

    void SetUp() override {
        MonsterTest::SetUp();
        ASSERT_TRUE(test::start_quiet_server());
    }
    void TearDown() override {
        // The tick was built over the world's monsters, so it goes before the base class tears
        // down. The hooks dereference it, so no monster may act after this line.
        tick.reset();
        net().stop();
        MonsterTest::TearDown();
    }
    void open_server(Json map) {
        open_map(std::move(map));
        ASSERT_EQ(w->mode(), World::Mode::server);
        ServerWorldTick::Sources src;
        src.players = [this](std::vector<Player>& out) { out = players; };
        src.combat_tick = [this](double dt) {
            combat_time += dt;
            ++combat_runs;
        };
        src.now_ms = [this] { return now_ms; };
        tick = std::make_unique<ServerWorldTick>(w->monsters, w->safe(), std::move(src));
        hooks.server_monster_target = [this](Monster& m) { return tick->target_for(m); };
        hooks.server_player_at = [this](Cell c) { return tick->player_at(c); };
        hooks.server_monster_attack = [this](Monster& m, int64_t peer) { attacks.push_back({m.spawn_tile.x, peer}); };
    }
    static Json wide_map(int width, int height) {
        std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
        rows[0][0] = 'S';
        return test::picture_map(rows);
    }
    void run_server(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number
        // does not lose a frame.
        for (int i = 0, n = int(seconds / STEP + 0.5); i < n; ++i) {
            tick->tick(STEP);
            frame(STEP);
        }
    }
    // Who the monster would go for now; it stays where it stands meanwhile.
    std::optional<int64_t> target_of(Monster* m) {
        // The huge cooldown stays on the monster afterwards, so repeated calls in one test all
        // measure from the same tile. The tick of zero seconds takes in the new player list.
        m->move_cd = 1e9;
        tick->tick(0);
        auto t = tick->target_for(*m);
        return t ? std::optional<int64_t>(t->peer) : std::nullopt;
    }
};

TEST_F(ServerWorldTickTest, MonstersNearEitherOfTwoFarApartPlayersChaseAndStrikeWhileFarOnesRest) {
    open_server(wide_map(120, 12));
    Monster* a = add({5, 5});
    Monster* b = add({47, 5});
    Monster* idle = add({110, 5});  // four chunks beyond both players
    players = {{2, {3, 5}, true}, {3, {45, 5}, true}};
    run_server(6);
    EXPECT_EQ(a->target_peer, 2);
    EXPECT_EQ(b->target_peer, 3);
    int by2 = 0, by3 = 0;
    for (auto [x, peer] : attacks) {
        by2 += x == 5 && peer == 2;
        by3 += x == 47 && peer == 3;
    }
    EXPECT_GT(by2, 0);
    EXPECT_GT(by3, 0);
    EXPECT_EQ(idle->tile, (Cell{110, 5})) << "a monster far from every player is not simulated";
    // The blocks' centres lie two columns apart, so 3 x 5 = 15 chunks are shared: 25 + 25 - 15 =
    // 35. Chunks off the map's edge count too.
    EXPECT_EQ(tick->active_chunks(), 35u) << "two 5 x 5 blocks overlapping in three columns";
    // The combat bookkeeping runs about ten times a second with the time gathered.
    EXPECT_NEAR(combat_time, 6, 0.11);
    // Up to about a tenth of a second may still be gathering when the run ends, hence the slack of
    // one run.
    EXPECT_NEAR(combat_runs, 60, 1);
}

TEST_F(ServerWorldTickTest, TargetChoice) {
    Json map = wide_map(40, 30);
    map["safe_zones"] = {{"cells", Json::array({Json::array({10, 13})})}};
    open_server(map);
    Monster* m = add({10, 10}, slime({{"aggro", 5}}));

    // Nearest within aggro; a tie keeps the one found first (grid column, then row).
    players = {{5, {13, 10}, true}, {4, {10, 7}, true}, {6, {13, 13}, true}};
    // Players 5 and 4 both stand 3 tiles away. Column 10 comes before column 13, so 4 wins
    // although 5 is first in the list.
    EXPECT_EQ(target_of(m), 4);
    players = {{4, {10, 7}, true}, {5, {10, 4}, true}};
    EXPECT_EQ(target_of(m), 4);
    // Dead or without combat, safe, or without a tile: never chosen.
    players = {{4, {10, 9}, false}, {5, {10, 13}, true}, {6, {-999, -999}, true}};
    // Player 4 is adjacent but cannot fight, 5 stands on the safe cell {10, 13}, and 6 has the "no
    // tile" position.
    EXPECT_EQ(target_of(m), std::nullopt);
    // Beyond aggro only once provoked, and never beyond the leash.
    players = {{4, {10, 20}, true}};
    EXPECT_EQ(target_of(m), std::nullopt);
    m->provoked = true;
    // At 10 tiles the player is past the aggro of 5 but still within the leash; at 13, below, even
    // a provoked monster lets go.
    EXPECT_EQ(target_of(m), 4);
    players = {{4, {10, 23}, true}};
    EXPECT_EQ(target_of(m), std::nullopt);
}

TEST_F(ServerWorldTickTest, AnAnimalGoesOnlyForThePlayerWhoHitItFirst) {
    open_server(wide_map(30, 20));
    Monster* deer = add({10, 10}, slime({{"animal", true}}));
    players = {{4, {10, 11}, true}, {5, {10, 14}, true}};
    EXPECT_EQ(target_of(deer), std::nullopt) << "an animal picks nobody before it is hit";
    deer->provoked = true;
    // Player 4 is one tile away and 5 is four, so choosing by distance would give 4.
    deer->provoked_by = 5;
    EXPECT_EQ(target_of(deer), 5) << "the first hitter, though another stands nearer";
}

TEST_F(ServerWorldTickTest, PlayersOnCellsAreFoundThroughTheGrid) {
    open_server(wide_map(30, 20));
    players = {{4, {-1, 3}, true}, {5, {8, 8}, false}};
    tick->tick(0);
    // A cell left of the map has a negative column and must still be found, unlike the "no tile"
    // position below.
    EXPECT_TRUE(tick->player_at({-1, 3}));
    EXPECT_TRUE(tick->player_at({8, 8})) << "the dead still stand in the way";
    EXPECT_FALSE(tick->player_at({7, 8}));
    EXPECT_FALSE(tick->player_at({-999, -999}));
}

TEST_F(ServerWorldTickTest, TheTickListIsRefreshedFiveTimesASecond) {
    open_server(wide_map(120, 12));
    Monster* far = add({110, 5});
    players = {{2, {3, 5}, true}};
    tick->tick(0.2);
    EXPECT_EQ(tick->ticking(), 0u);
    // The player arrives; the monster acts once the next refresh lists it.
    players = {{2, {108, 5}, true}};
    tick->tick(0.1);
    EXPECT_EQ(far->target_peer, 0) << "not listed yet";
    EXPECT_EQ(far->tile, (Cell{110, 5}));
    // The two ticks of 0.1 s add up to the 0.2 s refresh. The monster is listed, picks its target
    // and takes a step within this same tick.
    tick->tick(0.1);
    EXPECT_EQ(tick->ticking(), 1u);
    EXPECT_EQ(far->target_peer, 2);
    EXPECT_EQ(far->tile, (Cell{109, 5}));
    // With nobody left, the next refresh empties the list.
    players.clear();
    tick->tick(0.2);
    EXPECT_EQ(tick->ticking(), 0u);
}

TEST_F(ServerWorldTickTest, TheAreaIndexIsAtMostHalfASecondOldAndCoversMonstersThatMovedSince) {
    open_server(wide_map(60, 10));
    Monster* m = add({25, 5});
    Monster* dead = add({3, 5});
    dead->take_damage(1e9);
    auto near = tick->monsters_near({0, 5}, 24);
    ASSERT_EQ(near.size(), 1u) << "25 tiles is too far; the dead are the network's to drop";
    EXPECT_EQ(near[0], dead);
    m->tile = {24, 5};  // one step nearer, the index still the old one
    now_ms = 400;
    // Distances use the monster's present tile, not the indexed one: at 24 tiles it is just in
    // range, the limit included. The lookup must therefore search wider than the radius.
    EXPECT_EQ(tick->monsters_near({0, 5}, 24).size(), 2u);
    // An old index does not know a newcomer; a fresh one does.
    Monster* late = add({1, 5});
    EXPECT_EQ(tick->monsters_near({0, 5}, 24).size(), 2u);
    // The first index dates from time 0, so by now it is over half a second old and is rebuilt
    // with the newcomer.
    now_ms = 901;
    near = tick->monsters_near({0, 5}, 24);
    EXPECT_EQ(near.size(), 3u);
    EXPECT_NE(std::find(near.begin(), near.end(), late), near.end());
}

}  // namespace
}  // namespace tavri
