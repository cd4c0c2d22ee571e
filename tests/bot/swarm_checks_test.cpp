// The end-of-run checks of a bot swarm: who sees whom where, and which chat lines had to
// arrive where.
#include <gtest/gtest.h>

#include <functional>

#include "bot/swarm_checks.hpp"

namespace tavri {
namespace {

// A bot in the world since second 100, long before the chat lines at 200 and 400, so its entry
// excuses no missing line unless a case moves it.
BotView bot(const std::string& name, int id, Tile at) {
    BotView v;
    v.name = name;
    v.id = id;
    v.playing = true;
    v.entered_unix = 100;
    v.tile = at;
    return v;
}

TEST(SwarmChecks, PositionsAgreeOnlyWhereEverySeenPlayerStandsThere) {
    std::vector<BotView> bots = {bot("A", 2, {5, 5}), bot("B", 3, {6, 5}), bot("C", 4, {9, 9})};
    // Pairs are counted per viewer: A sees two bots of the swarm and B sees one, which makes 3.
    // The stranger 77 is not counted.
    bots[0].seen = {{3, {6, 5}}, {4, {9, 9}}, {77, {1, 1}}};  // 77: not one of the swarm
    bots[1].seen = {{2, {5, 5}}};
    engine::Json r = SwarmChecks::positions(bots);
    EXPECT_EQ(r["pairs"], 3);
    EXPECT_TRUE(r["agree"]);

    bots[1].seen[4] = {9, 8};  // a step behind
    r = SwarmChecks::positions(bots);
    EXPECT_FALSE(r["agree"]);
    ASSERT_EQ(r["mismatches"].size(), 1u);
    EXPECT_EQ(r["mismatches"][0]["bot"], "B");
    EXPECT_EQ(r["mismatches"][0]["sees"], "C");
}

TEST(SwarmChecks, ChatIsDueWhereBothEndsWereInTheWorldOnAnUnbrokenLine) {
    std::vector<BotView> bots = {bot("A", 2, {5, 5}), bot("B", 3, {6, 5}), bot("C", 4, {7, 5})};
    // Two lines for two listeners make 4 due; C lacks one, so 3 are heard.
    bots[0].said = {{"halo #1", 200}, {"halo #2", 400}};
    bots[1].heard = {{"A", "halo #1"}, {"A", "halo #2"}};
    bots[2].heard = {{"A", "halo #1"}};  // lost #2
    engine::Json r = SwarmChecks::chat(bots);
    EXPECT_EQ(r["due"], 4);
    EXPECT_EQ(r["heard"], 3);
    EXPECT_FALSE(r["delivered"]);
    ASSERT_EQ(r["missing"].size(), 1u);
    EXPECT_EQ(r["missing"][0]["to"], "C");
    EXPECT_EQ(r["missing"][0]["text"], "halo #2");

    struct Case {
        const char* why;
        std::function<void(std::vector<BotView>&)> change;
    };
    // Each case changes one thing that makes line #2 no longer due to C, so nothing may be
    // reported missing.
    const Case excused[] = {
        {"C lost its line 30 s later: #2 may have gone down with it",
         [](auto& b) { b[2].outages = {{430, 480}}; }},
        {"C was away when #2 was said", [](auto& b) { b[2].outages = {{300, 500}}; }},
        {"A's own line broke just after it spoke", [](auto& b) { b[0].outages = {{410, 0}}; }},
        {"C came in after #2", [](auto& b) { b[2].entered_unix = 450; }},
        {"C's entering may still have been on its way", [](auto& b) { b[2].entered_unix = 397; }},
    };
    // Each case works on a fresh copy, so no excuse carries over to the next.
    for (const Case& c : excused) {
        std::vector<BotView> v = bots;
        c.change(v);
        EXPECT_TRUE(SwarmChecks::chat(v)["missing"].empty()) << c.why;
    }
    // An outage long before the line excuses nothing.
    std::vector<BotView> v = bots;
    // This outage ended 140 s before #2 was said at 400, so the line is still due and still
    // missing.
    v[2].outages = {{250, 260}};
    EXPECT_FALSE(SwarmChecks::chat(v)["delivered"]);
}

}  // namespace
}  // namespace tavri
