// Other players' avatars: the step walk, jumps, texts, bars, bubble, visibility and taps.
#include <gtest/gtest.h>

#include "world/remote_player.hpp"
#include "world/remote_players.hpp"
#include "world/world_layers.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using Host = RemotePlayer::Host;

// Runs frames of `dt` and notes the length of every step as it starts.
std::vector<double> walk(RemotePlayer& r, double seconds, double dt = 0.005) {
    std::vector<double> steps;
    Cell last = r.tile;
    bool was = r.walking();
    if (was) steps.push_back(r.step_time());
    for (double t = 0; t < seconds; t += dt) {
        r.process(dt, {0, 0});
        if (r.walking() && (r.tile != last || !was)) steps.push_back(r.step_time());
        last = r.tile;
        was = r.walking();
    }
    return steps;
}

TEST(RemotePlayer, StepsQueuedDuringAStepCatchUpThenSlowDown) {
    RemotePlayer r(Host::lan);
    r.setup(Json{{"name", "Ana"}});
    EXPECT_FALSE(r.visible());
    r.move_to({5, 5}, "down");
    EXPECT_TRUE(r.visible());
    EXPECT_EQ(r.position(), RemotePlayer::foot({5, 5}));
    r.move_to({6, 5}, "right");  // the step in progress
    ASSERT_DOUBLE_EQ(r.step_time(), 0.5);
    for (int x = 7; x <= 10; ++x) r.move_to({x, 5}, "right");
    EXPECT_EQ(r.queued(), 4u);
    std::vector<double> steps = walk(r, 3.0);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_DOUBLE_EQ(steps[1], 0.325);
    EXPECT_DOUBLE_EQ(steps[2], 0.325);
    EXPECT_DOUBLE_EQ(steps[3], 0.5);
    EXPECT_DOUBLE_EQ(steps[4], 0.5);
    EXPECT_EQ(r.tile, (Cell{10, 5}));
    EXPECT_FALSE(r.walking());
    EXPECT_EQ(r.position(), RemotePlayer::foot({10, 5}));
}

TEST(RemotePlayer, ASeventhWaitingStepOrAGapJumps) {
    RemotePlayer r(Host::lan);
    r.setup(Json{{"name", "Ana"}});
    r.move_to({0, 0}, "down");
    r.move_to({1, 0}, "right");
    for (int x = 2; x <= 7; ++x) r.move_to({x, 0}, "right");
    EXPECT_EQ(r.queued(), 6u);
    r.move_to({8, 0}, "right");  // the seventh
    EXPECT_FALSE(r.walking());
    EXPECT_EQ(r.tile, (Cell{8, 0}));
    EXPECT_EQ(r.position(), RemotePlayer::foot({8, 0}));
    // Two tiles from the last one: placed there at once.
    r.move_to({10, 0}, "right");
    EXPECT_FALSE(r.walking());
    EXPECT_EQ(r.position(), RemotePlayer::foot({10, 0}));
    // The same tile with a new facing only turns it; "no tile" is ignored.
    r.move_to({10, 0}, "up");
    r.move_to({-999, -999}, "down");
    EXPECT_EQ(r.tile, (Cell{10, 0}));
    EXPECT_FALSE(r.walking());
}

TEST(RemotePlayer, OverheadTextsBarsAndBubble) {
    RemotePlayer r(Host::lan);
    r.setup(Json{{"name", "Ana"}, {"level", 7}, {"guild", "Elang"}, {"pvp", true}});
    EXPECT_EQ(r.name_text(), "Ana  [PvP]");
    EXPECT_EQ(r.name_color(), RemotePlayer::PVP_NAME_COLOR);
    EXPECT_EQ(r.level_text(), "Lv.7  <Elang>");
    r.apply_info(Json{{"level", 0}});
    EXPECT_EQ(r.name_text(), "?");
    EXPECT_EQ(r.level_text(), "");
    EXPECT_EQ(r.name_color(), RemotePlayer::NAME_COLOR);

    EXPECT_DOUBLE_EQ(RemotePlayer::bar_part(r.hp, r.hp_max), 1.0) << "full before any stat";
    EXPECT_DOUBLE_EQ(RemotePlayer::bar_part(30, 120), 0.25);
    EXPECT_DOUBLE_EQ(RemotePlayer::bar_part(500, 120), 1.0);
    EXPECT_DOUBLE_EQ(RemotePlayer::bar_part(5, 0), 1.0);

    // The host escaped the markup; the bubble shows the text as typed, its first 60 characters.
    const std::string line = "[lb]b] " + std::string(80, 'x');
    r.say(line);
    EXPECT_EQ(r.bubble(), "[b] " + std::string(56, 'x'));
    r.process(4.9, {0, 0});
    EXPECT_TRUE(r.bubble_shown());
    r.process(0.2, {0, 0});
    EXPECT_FALSE(r.bubble_shown());
}

TEST(RemotePlayer, OnlineAvatarsFollowTheAreaOfInterestAndLanOnesStay) {
    for (Host host : {Host::online, Host::lan}) {
        RemotePlayer r(host);
        r.setup(Json{{"name", "Ana"}});
        r.move_to({16, 0}, "right");
        r.process(0.01, {0, 0});
        EXPECT_TRUE(r.visible());
        r.move_to({17, 0}, "right");
        walk(r, 0.6);
        r.process(0.01, {0, 0});
        EXPECT_EQ(r.visible(), host == Host::lan);
        r.move_to({16, 0}, "left");
        walk(r, 0.6);
        EXPECT_TRUE(r.visible());
        r.go_far();
        EXPECT_FALSE(r.visible());
        EXPECT_EQ(r.tile, (Cell{-999, -999}));
    }
    // The server's place holders take each tile at once.
    RemotePlayer s(Host::server);
    s.setup(Json{{"name", "Ana"}});
    s.move_to({3, 3}, "down");
    s.move_to({4, 3}, "right");
    EXPECT_FALSE(s.walking());
    EXPECT_EQ(s.tile, (Cell{4, 3}));
}

TEST(RemotePlayers, ATapPicksTheAvatarWhoseTileCentreIsNearer) {
    WorldLayers layers;
    RemotePlayers all(layers, Host::lan);
    all.add(3, Json{{"name", "A"}}).move_to({3, 3}, "down");
    all.add(2, Json{{"name", "B"}}).move_to({3, 4}, "down");  // just below: the boxes overlap
    all.add(4, Json{{"name", "C"}});                          // never placed: not visible
    const float x = 3 * 64 + 32;
    // B's box (feet at y 320) reaches up to 227.2, into A's (feet at 256): in the overlap
    // A's tile centre (224) is nearer than B's (288), though B comes first.
    EXPECT_EQ(all.at_point({x, 250}), 3);
    EXPECT_EQ(all.at_point({x, 270}), 2);
    EXPECT_EQ(all.at_point({3 * 64 + 2.f, 250}), 0) << "inside the 4 px margin";
    EXPECT_EQ(all.at_point({x, 100}), 0);
    all.remove(3);
    EXPECT_EQ(all.at_point({x, 250}), 2);
}

}  // namespace
}  // namespace tavri
