#include <gtest/gtest.h>

#include <cmath>

#include "screens/shots/town_walk.hpp"

namespace tavri {
namespace {

constexpr double CELL = TownWalk::FRAMES_PER_CELL * TownWalk::FRAME;

// Along the street one cell every eight frames, back from the far end, and round again.
TEST(TownWalk, WalksTheStreetThereAndBack) {
    const TownWalk walk(WeatherSettings{}, "snow", 0);
    const int span = TownWalk::LAST_X - TownWalk::FIRST_X;
    struct Case {
        double cells;
        int x;
    } cases[] = {{0, TownWalk::FIRST_X},        {0.9, TownWalk::FIRST_X},       {1, TownWalk::FIRST_X + 1},
                 {double(span), TownWalk::LAST_X}, {double(span + 1), TownWalk::LAST_X - 1},
                 {double(2 * span), TownWalk::FIRST_X}, {double(2 * span + 3), TownWalk::FIRST_X + 3}};
    for (const Case& c : cases) EXPECT_EQ(walk.cell_at(21, c.cells * CELL), (engine::Cell{c.x, 21})) << c.cells;
    // Frame counts that add up in steps of a sixtieth still land on whole cells.
    double e = 0;
    for (int i = 0; i < 8; ++i) e += TownWalk::FRAME;
    EXPECT_EQ(walk.cell_at(0, e).x, TownWalk::FIRST_X + 1);
}

// A phase is shown from a moment inside it, near the given time and on the same turn of
// the cycle; a change is held by swaying the clock over its boundary a quarter of the fade
// each way, after first going a quarter and a half in.
TEST(TownWalk, WeatherMomentsForPhasesAndChanges) {
    WeatherSettings cfg;  // 300 s phases, an 8 s fade, snow night rain
    const double near = 1'700'000'123;
    const double cycle = 900, base = std::floor(near / cycle) * cycle;
    for (const char* phase : {"snow", "night", "rain"}) {
        const TownWalk walk(cfg, phase, near);
        EXPECT_FALSE(walk.fading());
        EXPECT_EQ(cfg.phase_at(walk.start_moment()), phase);
        EXPECT_EQ(cfg.phase_at(walk.moment_at(100)), phase);
        EXPECT_NEAR(walk.start_moment(), base, cycle);
        EXPECT_DOUBLE_EQ(walk.moment_at(3) - walk.moment_at(1), 2);
        EXPECT_DOUBLE_EQ(walk.settle_seconds(), 8.5);
    }
    const TownWalk fade(cfg, "night>rain", near);
    EXPECT_TRUE(fade.fading());
    EXPECT_EQ(cfg.phase_at(fade.start_moment()), "night");
    EXPECT_DOUBLE_EQ(fade.settle_seconds(), 3);
    struct Case {
        double elapsed;
        const char* phase;
    } cases[] = {{0, "rain"}, {2.9, "rain"}, {3.1, "rain"}, {4.9, "rain"}, {5.1, "night"},
                 {6.9, "night"}, {7.1, "rain"}, {9.1, "night"}};
    for (const Case& c : cases) EXPECT_EQ(cfg.phase_at(fade.moment_at(c.elapsed)), c.phase) << c.elapsed;
    const TownWalk back(cfg, "rain>snow", near);
    EXPECT_EQ(cfg.phase_at(back.start_moment()), "rain");
    EXPECT_EQ(cfg.phase_at(back.moment_at(0)), "snow");
    EXPECT_NEAR(back.moment_at(0), base, 1);  // the cycle turns from rain to snow
}

}  // namespace
}  // namespace tavri
