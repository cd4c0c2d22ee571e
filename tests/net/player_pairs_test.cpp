// A crowd leaving at once is struck from every row that held it, and from nothing else,
// however the slots it leaves are handed out again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "net/player_pairs.hpp"
#include "net/roster_audience.hpp"

namespace tavri {
namespace {

using Pairs = std::set<std::pair<int, int>>;

// What the table holds, read through ids as its users read it.
Pairs read(const PlayerPairs& p, const std::vector<int>& ids) {
    Pairs out;
    for (int id : ids)
        if (const auto s = p.slot_of(id)) p.each(*s, [&](uint32_t to) { out.emplace(id, p.id_at(to)); });
    return out;
}

// The same, read through the rows turned round.
Pairs turned(const PlayerPairs& p, const std::vector<int>& ids) {
    Pairs out;
    for (int id : ids)
        if (const auto s = p.slot_of(id)) p.each_from(*s, [&](uint32_t from) { out.emplace(p.id_at(from), id); });
    return out;
}

TEST(PlayerPairs, WavesOfLeaversAreStruckFromEveryRowAndTheirSlotsComeBackEmpty) {
    struct Case {
        bool both_ways;
        bool settle_between;  // settled by hand, or only when a slot is next handed out
        int crowd;
    };
    for (const Case c : {Case{true, false, 70}, Case{true, true, 70}, Case{false, false, 130}, Case{false, true, 200}}) {
        SCOPED_TRACE(testing::Message() << "both ways " << c.both_ways << ", settled " << c.settle_between << ", crowd " << c.crowd);
        std::mt19937 rng(11);
        PlayerPairs p(c.both_ways);
        Pairs model;
        std::vector<int> live;
        int next_id = 1;
        for (int round = 0; round < 6; ++round) {
            // Newcomers, then pairs among everyone (newcomers often take a leaver's slot).
            while (static_cast<int>(live.size()) < c.crowd) {
                live.push_back(next_id++);
                const uint32_t s = p.add(live.back());
                for (int other : live) {
                    const auto o = p.slot_of(other);
                    ASSERT_FALSE(p.test(s, *o) || p.test(*o, s)) << "a slot handed out again came with pairs";
                }
            }
            for (int k = 0; k < c.crowd * 8; ++k) {
                const int a = live[rng() % live.size()], b = live[rng() % live.size()];
                const bool on = rng() % 4 != 0;
                p.set(*p.slot_of(a), *p.slot_of(b), on);
                if (on) model.emplace(a, b);
                else model.erase({a, b});
            }
            ASSERT_EQ(read(p, live), model);
            // A wave: a third of the crowd leaves in one go.
            std::shuffle(live.begin(), live.end(), rng);
            const std::vector<int> gone(live.begin(), live.begin() + c.crowd / 3);
            live.erase(live.begin(), live.begin() + c.crowd / 3);
            for (int id : gone) p.remove(id);
            std::erase_if(model, [&](const auto& pr) {
                return std::count(gone.begin(), gone.end(), pr.first) || std::count(gone.begin(), gone.end(), pr.second);
            });
            for (int id : gone) ASSERT_FALSE(p.slot_of(id));
            if (c.settle_between) p.settle();
            ASSERT_EQ(read(p, live), model);
            if (c.both_ways) {
                ASSERT_EQ(turned(p, live), model);
            }
            ASSERT_EQ(p.count(), model.size());
        }
    }
}

TEST(PlayerPairs, ClearingARowOrAColumnTouchesThatPlayerAlone) {
    for (const bool both_ways : {true, false}) {
        SCOPED_TRACE(both_ways);
        PlayerPairs p(both_ways);
        for (int id = 1; id <= 5; ++id) p.add(id);
        for (int a = 1; a <= 5; ++a)
            for (int b = 1; b <= 5; ++b) p.set(*p.slot_of(a), *p.slot_of(b), true);
        p.remove(5);  // set aside, not yet struck: no walk may meet it
        p.clear_row(*p.slot_of(2));
        p.clear_column(*p.slot_of(3));
        Pairs want;
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b)
                if (a != 2 && b != 3) want.emplace(a, b);
        EXPECT_EQ(read(p, {1, 2, 3, 4}), want);
        if (both_ways) {
            EXPECT_EQ(turned(p, {1, 2, 3, 4}), want);
        }
    }
}

TEST(RosterAudience, ACrowdToldOfOnePlayerMarksThoseToldForTheFirstTime) {
    RosterAudience a;
    a.tell(2, 9);
    std::vector<uint8_t> fresh;
    a.tell(9, std::vector<int>{1, 2, 3, 9}, fresh);
    EXPECT_EQ(fresh, (std::vector<uint8_t>{1, 0, 1, 1}));
    for (int v : {1, 2, 3}) EXPECT_TRUE(a.knows(v, 9)) << v;
    a.tell(9, std::vector<int>{3, 4}, fresh);
    EXPECT_EQ(fresh, (std::vector<uint8_t>{0, 1}));
    EXPECT_FALSE(a.knows(9, 3)) << "held one way only";
}

TEST(RosterAudience, ACrowdLeavingTellsEachLeaverOnlyToThoseStillHoldingIt) {
    RosterAudience a;
    // Everyone holds everyone among 1..6; 7 holds 1 alone; nobody holds 7.
    for (int v = 1; v <= 6; ++v)
        for (int s = 1; s <= 6; ++s)
            if (v != s) a.tell(v, s);
    a.tell(7, 1);
    std::vector<int> viewers;
    a.forget(1, &viewers);
    std::sort(viewers.begin(), viewers.end());
    EXPECT_EQ(viewers, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    for (int id : {2, 3, 4}) {
        viewers.clear();
        a.forget(id, &viewers);
        std::sort(viewers.begin(), viewers.end());
        std::vector<int> want;
        for (int v = id + 1; v <= 6; ++v) want.push_back(v);
        EXPECT_EQ(viewers, want) << "leaver " << id << " told to those left who held it";
    }
    EXPECT_FALSE(a.knows(7, 1));
    EXPECT_TRUE(a.knows(5, 6) && a.knows(6, 5));
    // A newcomer takes a leaver's slot: it holds nothing and nobody holds it.
    EXPECT_TRUE(a.tell(8, 5));
    viewers.clear();
    a.each_viewer(8, [&](int v) { viewers.push_back(v); });
    EXPECT_TRUE(viewers.empty());
    viewers.clear();
    a.each_viewer(5, [&](int v) { viewers.push_back(v); });
    std::sort(viewers.begin(), viewers.end());
    EXPECT_EQ(viewers, (std::vector<int>{6, 8}));
}

}  // namespace
}  // namespace tavri
