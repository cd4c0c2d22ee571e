#include <gtest/gtest.h>

#include "engine/core/frame_times.hpp"

namespace {

// Nearest rank: the smallest time that the share of frames stays within, whatever the
// order the frames came in; nothing recorded gives 0.
TEST(FrameTimes, PercentilesByNearestRank) {
    engine::FrameTimes t;
    EXPECT_EQ(t.p50(), 0);
    EXPECT_EQ(t.max(), 0);
    for (int i = 100; i >= 1; --i) t.add(i);
    struct Case {
        double p, want;
    } cases[] = {{0, 1}, {0.5, 50}, {0.99, 99}, {0.995, 100}, {1, 100}, {2, 100}};
    for (const Case& c : cases) EXPECT_EQ(t.percentile(c.p), c.want) << c.p;
    EXPECT_EQ(t.total_ms(), 5050);
    engine::FrameTimes one;
    one.add(7);
    EXPECT_EQ(one.p50(), 7);
    EXPECT_EQ(one.p99(), 7);
    one.clear();
    EXPECT_EQ(one.count(), 0u);
}

}  // namespace
