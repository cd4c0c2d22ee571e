// Area of interest on a fake roster: who gets which news of a tick, and in what form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>

#include "net/event_batcher.hpp"
#include "net/msgpack_pack.hpp"
#include "net/rpc_catalogue.hpp"
#include "net/rpc_codec.hpp"

namespace tavri::test {
namespace {

using Json = EventBatcher::Json;
using Spot = EventBatcher::Spot;

// One player's batch of a tick, its list entries as JSON.
struct Got {
    std::vector<int32_t> pos, st, mon;
    Json list = Json::array();
};

// One batch as the client reads it: the packed arguments decoded.
Got decode(std::string_view args) {
    const Json a = Json::from_msgpack(args.begin(), args.end());
    auto ints = [](const Json& l) {
        std::vector<int32_t> out;
        for (const Json& v : l) out.push_back(v.get<int32_t>());
        return out;
    };
    return {ints(a.at(0)), ints(a.at(1)), ints(a.at(2)), a.at(3)};
}

const RpcProcedure& batch_proc() { return *RpcCatalogue::find("_cl_batch"); }

// The batches of one tick by player; with a head set, each must be the whole message.
std::map<int, Got> by_player(const EventBatcher::Tick& t) {
    std::map<int, Got> out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t.head > 0) {
            EXPECT_EQ(t.message(i), RpcCodec::frame(batch_proc(), t.args(i))) << "batch " << i;
        }
        for (int id : t.to(i)) {
            EXPECT_FALSE(out.contains(id)) << "player " << id << " got two batches";
            out[id] = decode(t.args(i));
        }
    }
    return out;
}

// Positions in a batch as (id -> [x, y, code]).
std::map<int, std::vector<int32_t>> positions(const Got& b) {
    std::map<int, std::vector<int32_t>> out;
    for (size_t i = 0; i + 4 <= b.pos.size(); i += 4) out[b.pos[i]] = {b.pos[i + 1], b.pos[i + 2], b.pos[i + 3]};
    return out;
}

bool has_op(const Got& b, const Json& op) {
    for (const auto& e : b.list)
        if (e == op) return true;
    return false;
}

bool sees(const EventBatcher& q, int who, int other) {
    const std::vector<int> seen = q.seen_by(who);
    return std::find(seen.begin(), seen.end(), other) != seen.end();
}

struct Fixture {
    EventBatcher q;
    std::map<int, Spot> roster;
    EventBatcher::Sources src;
    Fixture() { q.set_head(RpcCodec::head(batch_proc())); }
    // A player steps: the roster takes the tile, the queue the news (as the relays do).
    void step(int id, Tile t, const char* dir = "right", bool moving = true) {
        roster[id] = {t, dir};
        q.pos(id, t, dir, moving);
    }
    std::map<int, Got> tick() { return by_player(q.flush(roster, src)); }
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
    EXPECT_TRUE(sees(f.q, 2, 1));

    f.step(1, {20, 0});  // 20 tiles: out of sight, still in the near ring
    got = f.tick();
    EXPECT_TRUE(has_op(got[1], Json::array({"o", 2})));
    EXPECT_TRUE(has_op(got[2], Json::array({"o", 1})));
    EXPECT_FALSE(sees(f.q, 2, 1));

    f.step(1, {12, 0});  // back within 16 tiles
    got = f.tick();
    EXPECT_EQ(positions(got[1]).at(2), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_FALSE(has_op(got[1], Json::array({"o", 2})));
}

// When most of the roster moves, everyone's vitals are asked in one call; what reaches each
// player must be what asking one by one gives, whoever comes into sight of whom.
TEST(EventBatcher, VitalsAskedAllAtOnceMakeTheSameBatchesAsAskedOneByOne) {
    auto vitals = [](int id) -> std::optional<std::array<double, 4>> {
        if (id % 3 == 0) return std::nullopt;  // no combat state
        return std::array<double, 4>{10.0 + id, 2.0 * id, 100.0 + id, 50.0 + id};
    };
    Fixture one, all;
    one.src.vitals = all.src.vitals = vitals;
    int asked = 0;
    all.src.all_vitals = [&](std::span<const int> ids, std::span<std::optional<std::array<double, 4>>> out) {
        ++asked;
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        for (size_t i = 0; i < ids.size(); ++i) out[i] = vitals(ids[i]);
    };
    for (Fixture* f : {&one, &all}) f->roster[40] = {NO_TILE, "down"};  // entered, not placed
    for (int tick = 0; tick < 4; ++tick) {
        for (Fixture* f : {&one, &all})
            for (int id = 1; id <= 12; ++id) f->step(id, {id * 7 - tick * (id % 4) * 9, id % 5}, "left");
        const EventBatcher::Tick& a = one.q.flush(one.roster, one.src);
        const EventBatcher::Tick& b = all.q.flush(all.roster, all.src);
        ASSERT_FALSE(a.sighted.empty() && tick == 0);
        EXPECT_EQ(a.bytes, b.bytes) << "tick " << tick;
        EXPECT_EQ(a.players, b.players) << "tick " << tick;
    }
    EXPECT_EQ(asked, 4);
}

TEST(EventBatcher, TwoStepsInOneTickTravelBothButCountOnceForSight) {
    Fixture f;
    f.roster[2] = {{40, 0}, "down"};
    f.step(1, {23, 0});  // 17 tiles from B: not in sight
    f.step(1, {24, 0});  // 16: in sight
    auto got = f.tick();
    EXPECT_EQ(got[1].pos.size(), 12u);  // both own steps and B's position
    EXPECT_TRUE(sees(f.q, 1, 2));
}

// A player whose sight changed or who chatted gets its cell's batch with its own entries
// spliced in; the others of the cell share the batch as it is. Two ticks, sight lost and
// found both ways, each batch as the client reads it.
TEST(EventBatcher, OwnEntriesAreSplicedIntoTheCellsBatch) {
    Fixture f;
    f.src.vitals = [](int id) -> std::optional<std::array<double, 4>> {
        if (id == 3) return std::array<double, 4>{30, 10, 40, 20};
        return std::nullopt;
    };
    f.step(1, {2, 2}, "down", false);   // cell (0, 0)
    f.step(2, {5, 2}, "down", false);   // cell (0, 0), sees 1
    f.step(3, {40, 2}, "up", false);    // cell (2, 0), alone
    f.roster[4] = {NO_TILE, "down"};   // entered, not placed
    f.tick();

    const Json loot = Json::array({"l", Json::array({3, 3}), Json::array()});
    const Json chat = Json::array({"c", 1, "Ann", "hai"});
    auto far = [](int id) { return Json::array({"o", id}); };
    struct Want {
        int id;
        std::vector<int32_t> pos, st, mon;
        Json list;
    };
    auto check = [](std::map<int, Got> got, const std::vector<Want>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (const Want& w : want) {
            ASSERT_TRUE(got.contains(w.id)) << "player " << w.id;
            EXPECT_EQ(got[w.id].pos, w.pos) << "player " << w.id;
            EXPECT_EQ(got[w.id].st, w.st) << "player " << w.id;
            EXPECT_EQ(got[w.id].mon, w.mon) << "player " << w.id;
            EXPECT_EQ(got[w.id].list, w.list) << "player " << w.id;
        }
    };

    // 2 walks off 18 tiles from 1 and comes within 15 of 3, who steps towards it; 1 chats;
    // a monster moves two cells from 2 and one from 3; loot falls for everyone.
    f.step(2, {20, 2});
    f.step(3, {35, 2}, "left");
    f.q.chat(1, "Ann", "hai");
    f.q.loot({3, 3}, Json::array());
    f.q.mon_moved({1000, "slime", {50, 2}, 5, 9, "left", 0});
    check(f.tick(), {
        // Without its own line, and told that 2 went out of sight.
        {1, {2, 20, 2, 3 + 4}, {}, {}, Json::array({loot, far(2)})},
        // 1 gone, 3 come into sight with its vitals: after the cell's own news.
        {2, {2, 20, 2, 3 + 4, 3, 35, 2, 2 + 4, 3, 35, 2, 2}, {3, 30, 10, 40, 20}, {1000, 50, 2, 2},
         Json::array({chat, loot, far(1)})},
        // Its sight did not change: 2 already counted it in. The cell's batch as it is.
        {3, {2, 20, 2, 3 + 4, 3, 35, 2, 2 + 4}, {}, {1000, 50, 2, 2}, Json::array({chat, loot})},
        {4, {}, {}, {}, Json::array({chat, loot})},
    });
    EXPECT_FALSE(sees(f.q, 1, 2));
    EXPECT_TRUE(sees(f.q, 3, 2));

    // 2 walks back: 1 is in sight again, 3 out of it. 1 gets the cell's batch as it is, 2
    // the same with 1's place spliced in, and 3 only its loss.
    f.step(2, {10, 2}, "left");
    check(f.tick(), {
        {1, {2, 10, 2, 2 + 4}, {}, {}, Json::array()},
        {2, {2, 10, 2, 2 + 4, 1, 2, 2, 0}, {}, {}, Json::array({far(3)})},
        {3, {}, {}, {}, Json::array({far(2)})},
    });
    EXPECT_TRUE(sees(f.q, 1, 2));
    EXPECT_FALSE(sees(f.q, 3, 2));
}

// Two steps of one tick on both sides of a cell border reach the others in the order they
// were taken, so the player is drawn where it stopped.
TEST(EventBatcher, StepsAcrossACellBorderArriveInTheOrderTaken) {
    Fixture f;
    f.roster[1] = {{20, 0}, "down"};  // cell 1, sees both steps
    f.step(2, {16, 0}, "left");       // cell 1
    f.step(2, {15, 0}, "left");       // cell 0
    auto got = f.tick();
    EXPECT_EQ(got[1].pos, (std::vector<int32_t>{2, 16, 0, 2 + 4, 2, 15, 0, 2 + 4}));
}

// Who left is forgotten by everyone who saw it: a newcomer far away is nobody's loss, and
// one who comes near is news to both.
TEST(EventBatcher, ALeaverIsForgottenByWhoSawIt) {
    Fixture f;
    f.step(1, {0, 0});
    f.step(2, {5, 0});
    f.tick();
    ASSERT_TRUE(sees(f.q, 1, 2));
    f.q.forget(2);
    f.roster.erase(2);
    EXPECT_TRUE(f.q.seen_by(1).empty());

    f.step(3, {100, 0});  // far off
    f.step(1, {1, 0});
    auto got = f.tick();
    EXPECT_EQ(got[1].list, Json::array());
    EXPECT_FALSE(got.contains(3) && !got[3].list.empty());

    f.step(3, {9, 0});  // and near
    got = f.tick();
    EXPECT_EQ(positions(got[3]).at(1), (std::vector<int32_t>{1, 0, 3}));
    EXPECT_EQ(f.q.seen_by(1), std::vector<int>{3});
    EXPECT_EQ(f.q.seen_by(3), std::vector<int>{1});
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
    EXPECT_EQ(std::vector<int>(shared.to(0).begin(), shared.to(0).end()), (std::vector<int>{1, 2}));
    EXPECT_TRUE(g.q.idle());
    EXPECT_EQ(g.q.flush(g.roster, g.src).size(), 0u);  // a quiet tick sends nothing
}

// The client reads a monster packed straight into the list as it read the entry's JSON.
TEST(EventBatcher, AMonsterPacksAsItsEntryDoes) {
    const std::string long_mid(40, 'w');
    const std::vector<NetMonster> cases = {
        {4, "wolf", {3, 0}, 5.5, 9, "up", 35},
        {0, "", {-1, -200}, 0, 0, "down", 0},
        {70000, long_mid, {INT32_MIN, INT32_MAX}, 1.0 / 3.0, 1e300, "left", int64_t{1} << 40},
        {int64_t{1} << 40, "slime", {128, -33}, -2.25, 0.1, "right", -1},
    };
    for (const NetMonster& m : cases) {
        std::string packed, whole;
        EventBatcher::put_mon_entry(packed, m);
        Json::to_msgpack(EventBatcher::mon_entry(m), whole);
        EXPECT_EQ(packed, whole) << m.id;
    }
}

TEST(EventBatcher, EnteringANewChunkBringsTheMonstersAround) {
    Fixture f;
    std::vector<Tile> asked;
    f.src.pack_monsters_near = [&](Tile t, int radius, std::string& out) {
        asked.push_back(t);
        EXPECT_EQ(radius, EventBatcher::VIEW);
        MsgpackPack::put_array_head(out, 1);
        EventBatcher::put_mon_entry(out, {4, "wolf", {t.x + 3, t.y}, 5.5, 9, "up", 35});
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

// A monster list the client would refuse costs the list, not the player's batch.
TEST(EventBatcher, AMonsterListTheClientWouldRefuseIsLeftOut) {
    Fixture f;
    f.src.pack_monsters_near = [](Tile, int, std::string& out) {
        MsgpackPack::put_array_head(out, 1);
        EventBatcher::put_mon_entry(out, {4, "wolf", {3, 0}, std::numeric_limits<double>::quiet_NaN(), 9, "up", 0});
    };
    f.step(1, {0, 0});
    auto got = f.tick();
    EXPECT_EQ(got[1].list, Json::array());
    EXPECT_EQ(positions(got[1]).at(1), (std::vector<int32_t>{0, 0, 3 + 4}));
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
    EXPECT_TRUE(f.q.seen_by(2).empty());
}

// A record the client would refuse (a non-finite number) costs its own entry, not the tick.
TEST(EventBatcher, AnUnsendableEntryIsLeftOutOfAnOtherwiseWholeBatch) {
    Fixture f;
    f.roster[1] = {{1, 1}, "down"};
    f.q.node("set", Json{{"c", Json::array({2, 2})}, {"n", std::numeric_limits<double>::quiet_NaN()}});
    f.q.attack(1, {1, 1});
    const EventBatcher::Tick& t = f.q.flush(f.roster, f.src);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(decode(t.args(0)).list, Json::array({Json::array({"a", 1})}));
    const auto back = RpcCodec::decode(t.message(0), t.message(0).size());
    EXPECT_EQ(back.status, RpcCodec::Status::ok);
}

}  // namespace
}  // namespace tavri::test
