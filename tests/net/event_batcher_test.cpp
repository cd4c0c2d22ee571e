// Area of interest on a fake roster: who gets which news of a tick, and in what form.
#include <gtest/gtest.h>

#include <map>

#include "net/event_batcher.hpp"

namespace tavri::test {
namespace {

using Json = EventBatcher::Json;
using Spot = EventBatcher::Spot;

// The batches of one tick by player.
std::map<int, EventBatcher::Batch> by_player(const std::vector<EventBatcher::Delivery>& ds) {
    std::map<int, EventBatcher::Batch> out;
    for (const auto& d : ds)
        for (int id : d.to) {
            EXPECT_FALSE(out.contains(id)) << "player " << id << " got two batches";
            out[id] = d.batch;
        }
    return out;
}

// Positions in a batch as (id -> [x, y, code]).
std::map<int, std::vector<int32_t>> positions(const EventBatcher::Batch& b) {
    std::map<int, std::vector<int32_t>> out;
    for (size_t i = 0; i + 4 <= b.pos.size(); i += 4) out[b.pos[i]] = {b.pos[i + 1], b.pos[i + 2], b.pos[i + 3]};
    return out;
}

bool has_op(const EventBatcher::Batch& b, const Json& op) {
    for (const auto& e : b.list)
        if (e == op) return true;
    return false;
}

struct Fixture {
    EventBatcher q;
    std::map<int, Spot> roster;
    EventBatcher::Sources src;
    // A player steps: the roster takes the tile, the queue the news (as the relays do).
    void step(int id, Tile t, const char* dir = "right", bool moving = true) {
        roster[id] = {t, dir};
        q.pos(id, t, dir, moving);
    }
    std::map<int, EventBatcher::Batch> tick() { return by_player(q.flush(roster, src)); }
};

TEST(EventBatcher, PlayerNewsReachesTheNearCellsAndNoFurther) {
    // 20 tiles apart, cells 0 and 1: outside sight, inside the near ring.
    Fixture f;
    f.roster[1] = {{5, 5}, "down"};
    f.step(2, {25, 5});
    auto got = f.tick();
    ASSERT_TRUE(got.contains(1));
    EXPECT_EQ(positions(got[1]).at(2), (std::vector<int32_t>{25, 5, 3 + 4}));

    // 48 tiles apart, cells 0 and 3: nothing.
    Fixture far;
    far.roster[1] = {{5, 5}, "down"};
    far.step(2, {53, 5});
    got = far.tick();
    EXPECT_FALSE(got.contains(1));
    EXPECT_TRUE(got.contains(2));  // its own news comes back to it
}

TEST(EventBatcher, MonsterNewsReachesTwoCellsOffButNotThree) {
    Fixture f;
    f.roster[1] = {{5, 5}, "down"};
    NetMonster near_one{7, "slime", {45, 5}, 10, 10, "left", 0};
    NetMonster far_one{8, "slime", {53, 5}, 10, 10, "left", 0};  // cell 3
    f.q.mon_moved(near_one);
    f.q.mon_moved(far_one);
    f.q.mon_died(far_one, 1);
    auto got = f.tick();
    ASSERT_TRUE(got.contains(1));
    EXPECT_EQ(got[1].mon, (std::vector<int32_t>{7, 45, 5, 2}));
    EXPECT_TRUE(got[1].list.empty());
}

TEST(EventBatcher, WalkingOutOfSightAndBackTellsBothSides) {
    Fixture f;
    f.src.vitals = [](int id) -> std::optional<std::array<double, 4>> {
        if (id == 2) return std::array<double, 4>{-3.0, 7.4, 50.0, 20.0};
        return std::nullopt;
    };
    f.roster[2] = {{0, 0}, "up"};  // B stands
    f.step(1, {10, 0});            // A comes into sight of B
    auto got = f.tick();
    EXPECT_EQ(positions(got[1]).at(2), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(got[1].st, (std::vector<int32_t>{2, 0, 7, 50, 20}));  // hp not below 0
    ASSERT_NE(f.q.seen_by(2), nullptr);
    EXPECT_TRUE(f.q.seen_by(2)->contains(1));

    f.step(1, {20, 0});  // 20 tiles: out of sight, still in the near ring
    got = f.tick();
    EXPECT_TRUE(has_op(got[1], Json::array({"o", 2})));
    EXPECT_TRUE(has_op(got[2], Json::array({"o", 1})));
    EXPECT_FALSE(f.q.seen_by(2)->contains(1));

    f.step(1, {12, 0});  // back within 16 tiles
    got = f.tick();
    EXPECT_EQ(positions(got[1]).at(2), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_FALSE(has_op(got[1], Json::array({"o", 2})));
}

TEST(EventBatcher, TwoStepsInOneTickTravelBothButCountOnceForSight) {
    Fixture f;
    f.roster[2] = {{40, 0}, "down"};
    f.step(1, {23, 0});  // 17 tiles from B: not in sight
    f.step(1, {24, 0});  // 16: in sight
    auto got = f.tick();
    EXPECT_EQ(got[1].pos.size(), 12u);  // both own steps and B's position
    EXPECT_TRUE(f.q.seen_by(1)->contains(2));
}

TEST(EventBatcher, VitalsReachOnlyTheNearCellsAndAreRounded) {
    Fixture f;
    f.roster[1] = {{5, 5}, "down"};
    f.roster[2] = {{20, 5}, "down"};   // next cell
    f.roster[3] = {{40, 5}, "down"};   // two cells off
    f.q.vitals(1, 12.5, 12.4, 100.0, -2.5);
    f.q.vitals(1, 12.5, 12.4, 100.0, -2.5);  // a newer value replaces, not adds
    auto got = f.tick();
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(got.contains(3));
    EXPECT_EQ(got[2].st, (std::vector<int32_t>{1, 13, 12, 100, -3}));
}

TEST(EventBatcher, OneBatchPerCellIsSharedAndChatSkipsItsSender) {
    Fixture f;
    f.roster[1] = {{1, 1}, "down"};
    f.roster[2] = {{2, 2}, "down"};
    f.roster[3] = {NO_TILE, "down"};  // entered, not yet moved: global news only
    f.q.attack(1, {1, 1});
    f.q.chat(2, "Bob", "hai");
    f.q.loot({3, 3}, Json::array());
    const auto ds = f.q.flush(f.roster, f.src);
    auto got = by_player(ds);
    ASSERT_EQ(got.size(), 3u);
    const Json chat = Json::array({"c", 2, "Bob", "hai"});
    EXPECT_TRUE(has_op(got[1], chat));
    EXPECT_FALSE(has_op(got[2], chat));
    EXPECT_TRUE(has_op(got[2], Json::array({"a", 1})));
    EXPECT_TRUE(has_op(got[3], chat));
    EXPECT_FALSE(has_op(got[3], Json::array({"a", 1})));
    // Entries keep their order: local news first, the news for everyone last.
    EXPECT_EQ(got[1].list, Json::array({Json::array({"a", 1}), chat, Json::array({"l", Json::array({3, 3}), Json::array()})}));

    // Without a chat sender the players of one cell share one batch.
    Fixture g;
    g.roster[1] = {{1, 1}, "down"};
    g.roster[2] = {{2, 2}, "down"};
    g.q.attack(1, {1, 1});
    const auto shared = g.q.flush(g.roster, g.src);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].to, (std::vector<int>{1, 2}));
    EXPECT_TRUE(g.q.idle());
    EXPECT_TRUE(g.q.flush(g.roster, g.src).empty());  // a quiet tick sends nothing
}

TEST(EventBatcher, EnteringANewChunkBringsTheMonstersAround) {
    Fixture f;
    std::vector<Tile> asked;
    f.src.monsters_near = [&](Tile t, int radius) {
        asked.push_back(t);
        EXPECT_EQ(radius, EventBatcher::VIEW);
        return Json::array({EventBatcher::mon_entry({4, "wolf", {t.x + 3, t.y}, 5.5, 9, "up", 35})});
    };
    f.step(1, {-1, 0});  // tile -1 lies in chunk -1
    auto got = f.tick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(has_op(got[1], Json::array({"mn", Json::array({Json::array({4, "wolf", 2, 0, 5.5, 9.0, "up", 35})})})));
    f.step(1, {-8, 0});  // still chunk -1
    f.tick();
    EXPECT_EQ(asked.size(), 1u);
    f.step(1, {-9, 0});
    f.tick();
    EXPECT_EQ(asked.size(), 2u);
    f.q.forget_chunk(1);  // entering the world again
    f.step(1, {-9, 0});
    f.tick();
    EXPECT_EQ(asked.size(), 3u);
}

TEST(EventBatcher, CellsAndDistancesHoldAtTheEndsOf32Bits) {
    EXPECT_EQ(EventBatcher::cell_of(-1, 16), -1);
    EXPECT_EQ(EventBatcher::cell_of(-16, 16), -1);
    EXPECT_EQ(EventBatcher::cell_of(-17, 16), -2);
    EXPECT_EQ(EventBatcher::round32(-12.5), -13);
    EXPECT_EQ(EventBatcher::round32(1e12), INT32_MAX);
    // Two players at opposite ends of the range are not near each other.
    Fixture f;
    f.roster[1] = {{INT32_MIN, 0}, "down"};
    f.step(2, {INT32_MAX, 0});
    auto got = f.tick();
    EXPECT_FALSE(got.contains(1));
    EXPECT_TRUE(f.q.seen_by(2)->empty());
}

}  // namespace
}  // namespace tavri::test
