/*
 * Lets monsters act frame by frame on small picture maps and checks where they walk, when they
 * strike and how they take damage. A test opens a map, places monsters with `add` and advances
 * time with `run`, whose callback samples what the end state would hide. Strikes are read from
 * `hits`, which the fixture's `damage_player` hook fills. The map has to be opened first, because
 * `add` and `place_player` work on the world it creates.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/node_ref.hpp"
#include "monster_fixture.hpp"
#include "world/safe_zone.hpp"
#include "world/world_geometry.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

// Counts orthogonal steps: a cell beside gives 1, a diagonal neighbour 2, which is how the
// striking tests tell them apart.
int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

class MonsterBehaviourTest : public test::MonsterTest {};

TEST_F(MonsterBehaviourTest, ChasesThenStrikesFromAnOrthogonalNeighbourAtItsInterval) {
    open({"..........", "S.........", ".........."});
    Monster* m = add({4, 1});
    std::vector<double> times;
    double t = 0;
    run(6, [&] {
        t += STEP;
        if (times.size() < hits.size()) times.push_back(t);
    });
    EXPECT_EQ(m->tile, (Cell{1, 1}));
    EXPECT_EQ(m->dir, "left");
    ASSERT_GE(hits.size(), 3u);
    EXPECT_DOUBLE_EQ(hits[0], 4);
    // Hits are noticed only at frame ends, so a gap may be one STEP off the 1.0 s interval; 1e-9
    // absorbs the rounding of the summed times.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0, STEP + 1e-9);
}

TEST_F(MonsterBehaviourTest, ADiagonalPlayerIsNotStruckUntilTheMonsterStandsBesideIt) {
    open({"..........", "S.........", ".........."});
    Monster* m = add({1, 0});
    Cell at_first_hit = G::NO_TILE;
    run(3, [&] {
        // NO_TILE stands for no hit yet, so only the cell of the first hit is kept.
        if (!hits.empty() && G::is_none(at_first_hit)) at_first_hit = m->tile;
    });
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(manhattan(at_first_hit, {0, 1}), 1);
}

TEST_F(MonsterBehaviourTest, APlayerInsideTheTownIsNeitherStruckNorChasedAndNoMonsterEntersIt) {
    Json map = test::picture_map({"S......", ".......", "......."});
    // A wall of safe cells with one gap at the bottom.
    map["safe_zones"] = {{"rects", {{3, 0, 3, 1}}}, {"cells", {{0, 0}}}};
    open_map(map);
    // The player is 6 cells away, inside the aggro of 8, so distance can't be what keeps the
    // monster quiet.
    Monster* m = add({6, 0}, slime({{"aggro", 8}}));
    bool entered = false;
    // Sampled every frame, so a monster that crosses a safe cell and leaves it again is still
    // caught.
    run(20, [&] { entered |= w->safe().is_safe(m->tile); });
    EXPECT_TRUE(hits.empty()) << "the player stands on a safe cell";
    EXPECT_FALSE(entered);
    // Out of town on the monster's side: chased and struck, still nobody enters.
    place_player({5, 2});
    run(20, [&] { entered |= w->safe().is_safe(m->tile); });
    EXPECT_FALSE(entered);
    EXPECT_FALSE(hits.empty());
}

TEST_F(MonsterBehaviourTest, BeyondTheLeashItWalksHomeAtItsCooldownWithinItChases) {
    struct Case {
        int x;
        int first_step_x;
    };
    // The cases lie on both sides of the leash: 13 cells from the spawn it steps home to 12, at 12
    // it steps on to 13. The player at 22 is 9 or 10 cells off, within the aggro of 10 both times.
    for (Case c : {Case{13, 12}, Case{12, 13}}) {
        SCOPED_TRACE(c.x);
        open({std::string(30, '.')});
        place_player({22, 0});
        Monster* m = add({0, 0}, slime({{"aggro", 10}}));
        m->tile = {c.x, 0};
        m->set_position(G::foot(m->tile));
        // One frame is enough, since the cell changes when a step begins and not when its slide
        // ends.
        run(STEP);
        EXPECT_EQ(m->tile.x, c.first_step_x);
        // Back within the leash it chases again, but only once the move cooldown is
        // over, not as soon as the slide ends.
        run(0.45);
        EXPECT_EQ(m->tile.x, c.first_step_x);
        run(0.1);
        EXPECT_EQ(m->tile.x, c.x);
        for (auto& r : w->monsters)
            if (auto* n = r.as<Monster>()) n->queue_free();
        w->monsters.clear();
    }
}

TEST_F(MonsterBehaviourTest, TwoChasersTakeDifferentSidesOfThePlayer) {
    open({"...........", "...........", ".....S.....", "...........", "..........."});
    Monster* a = add({0, 2});
    Monster* b = add({1, 2});
    run(8);
    EXPECT_EQ(manhattan(a->tile, {5, 2}), 1);
    EXPECT_EQ(manhattan(b->tile, {5, 2}), 1);
    // Both come along the player's row from the left, so (4, 2) is the nearest side for each; one
    // has to go round.
    EXPECT_NE(a->tile, b->tile);
}

TEST_F(MonsterBehaviourTest, ATargetOnlyReachableByALongDetourIsApproachedGreedily) {
    // The way round the wall is 20 cells, far above the distance 2 plus 14.
    std::vector<std::string> rows = {"S#....."};
    // With these the wall covers rows 0 to 8, so the way round is 9 down, 2 across and 9 up.
    for (int i = 0; i < 8; ++i) rows.push_back(".#.....");
    rows.push_back(".......");
    open(rows);
    Monster* m = add({2, 0});
    int deepest = 0;
    Cell last = m->tile;
    run(10, [&] {
        deepest = std::max(deepest, m->tile.y);
        if (m->tile != last) {
            EXPECT_LE(manhattan(m->tile, {0, 0}), manhattan(last, {0, 0}) + 1);
        }
        last = m->tile;
    });
    // At 0.5 s a move, ten seconds would be ample for the nine rows down, so a small depth isn't
    // for lack of time.
    EXPECT_LE(deepest, 1) << "it followed the long way round";
    EXPECT_TRUE(hits.empty());
}

TEST_F(MonsterBehaviourTest, AnAnimalIgnoresThePlayerUntilHitThenFightsLikeAnyMonster) {
    open({"S.........", "..........", ".........."});
    Monster* m = add({1, 0}, slime({{"animal", true}, {"aggro", 4}}), "ani_1_1");
    run(5);
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(m->take_damage(1));
    EXPECT_TRUE(m->provoked);
    // Walk off a little: it follows and strikes.
    place_player({4, 2});
    run(6);
    EXPECT_EQ(manhattan(m->tile, {4, 2}), 1);
    EXPECT_FALSE(hits.empty());
}

TEST_F(MonsterBehaviourTest, WhileThePlayerIsDeadItGoesHomeAtThePaceOfItsSlides) {
    open({"S.........."});
    w->player_dead = true;
    Monster* m = add({0, 0}, slime({{"move", 0.5}}));
    m->spawn_tile = {9, 0};
    m->move_cd = 30;
    // Nine slides take 4.05 s; even with a frame lost on each they end by 4.5 s.
    run(4.6);
    EXPECT_EQ(m->tile, (Cell{9, 0}));  // nine 0.45 s slides, while its cooldown says 30 s
    EXPECT_TRUE(hits.empty());
}

TEST_F(MonsterBehaviourTest, WanderingStaysNearTheSpawnOnOpenGround) {
    open({"S..................", "...................", "........###........", "........#.#........",
          "........###........", "...................", "..................."});
    Monster* m = add({12, 3}, slime({{"aggro", 2}}));
    std::vector<Cell> seen;
    run(60, [&] {
        if (seen.empty() || seen.back() != m->tile) seen.push_back(m->tile);
    });
    // Without this a monster that never moved would pass the loop below.
    EXPECT_GT(seen.size(), 3u);
    for (Cell c : seen) {
        EXPECT_LE(G::cheb(c, {12, 3}), Monster::WANDER_RADIUS);
        EXPECT_TRUE(w->monster_walkable(c));
    }
}

TEST_F(MonsterBehaviourTest, AHitOfExactlyTheRemainingHealthKillsOnceAndTheBodyFades) {
    open({"S....", "....."});
    Monster* m = add({3, 1});
    int died = 0;
    m->died.connect(*m, [&](Monster&) { ++died; });
    EXPECT_FALSE(m->bar_visible());
    m->set_targeted(true);
    EXPECT_TRUE(m->bar_visible());
    m->set_targeted(false);
    EXPECT_FALSE(m->bar_visible());
    EXPECT_FALSE(m->take_damage(10));
    EXPECT_DOUBLE_EQ(m->bar_value(), 100.0 * 20 / 30);
    EXPECT_TRUE(m->bar_visible()) << "hurt shows the bar without a target";
    EXPECT_TRUE(m->take_damage(20));
    EXPECT_TRUE(m->dead());
    EXPECT_DOUBLE_EQ(m->hp, 0);
    // A hit on a dead monster returns true again but doesn't emit `died`, so kills are counted by
    // the signal and not by the return value.
    EXPECT_TRUE(m->take_damage(5));
    EXPECT_DOUBLE_EQ(m->hp, 0);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(m->bar_visible());
    EXPECT_EQ(w->monster_at({3, 1}), nullptr);
    // The reference turns false once the node is freed, whereas `m` would dangle.
    engine::NodeRef body = m->ref();
    run(0.5);
    EXPECT_TRUE(body) << "still fading";
    run(0.2);
    EXPECT_FALSE(body);
}

TEST_F(MonsterBehaviourTest, AHitProvokesAndNeverHeals) {
    open({"S...."});
    Monster* m = add({3, 0});
    // Negative damage leaves the health at 30 instead of raising it to 80, yet still counts as a
    // hit.
    EXPECT_FALSE(m->take_damage(-50));
    EXPECT_DOUBLE_EQ(m->hp, 30);
    EXPECT_TRUE(m->provoked);
}

}  // namespace
}  // namespace tavri
