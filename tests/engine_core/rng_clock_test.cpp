/*
 * Pins the random generator to exact outputs and bounds, then shows that the global clock can be
 * swapped for a fake and put back. Each draw moves the generator on, so in the fixed-value tests
 * an added, dropped or reordered draw shifts the values after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/clock.hpp"
#include "engine/core/rng.hpp"

namespace {

TEST(Rng, MatchesThePublishedPcg32Sequence) {
    // First outputs of the reference generator for state 42, stream 54.
    engine::Rng r(42, 54);
    const uint32_t want[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t w : want) EXPECT_EQ(r.next_u32(), w);
}

TEST(Rng, SeededSequencesAreFixed) {
    // Golden values: a change here would break every dungeon shared between peers.
    engine::Rng r(12345);
    std::vector<int64_t> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.randi_range(1, 100));
    EXPECT_EQ(ints, (std::vector<int64_t>{67, 41, 16, 17, 66, 55, 29, 53}));
    // This comes from the state left by the eight draws above, so it also pins how much of the
    // sequence they consume.
    EXPECT_DOUBLE_EQ(r.randf(), 0.68069661199115217);

    engine::Rng a(7), b(7);
    a.next_u32();
    // Reseeding must leave the same state as constructing with that seed; otherwise the 64-bit
    // draws below would differ.
    b.seed(7);
    b.next_u32();
    EXPECT_EQ(a.next_u64(), b.next_u64());
    EXPECT_NE(engine::Rng(1).next_u32(), engine::Rng(2).next_u32());
}

TEST(Rng, RangesHoldTheirEnds) {
    engine::Rng r(99);
    std::map<int64_t, int> seen;
    // Six values share 2000 draws, about 333 each, so an end that never shows up is a range error
    // and not bad luck.
    for (int i = 0; i < 2000; ++i) {
        int64_t v = r.randi_range(3, -2);  // reversed ends
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        ++seen[v];
        double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        double g = r.randf_range(-1.5, 2.5);
        ASSERT_GE(g, -1.5);
        ASSERT_LT(g, 2.5);
    }
    EXPECT_EQ(seen.size(), 6u);  // both ends are reachable
    EXPECT_EQ(r.randi_range(5, 5), 5);
    // The full range holds 2^64 values, a count that wraps to 0 in 64 bits, and hi - lo overflows
    // in signed arithmetic.
    const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < 100; ++i) {
        int64_t v = r.randi_range(hi - 1, hi);
        ASSERT_TRUE(v == hi - 1 || v == hi);
        int64_t w = r.randi_range(lo, lo + 1);
        ASSERT_TRUE(w == lo || w == lo + 1);
        r.randi_range(lo, hi);  // full range must not divide by zero or loop
        // This span is wider than 32 bits, so a single next_u32() cannot cover it.
        int64_t big = r.randi_range(0, int64_t{1} << 40);
        ASSERT_GE(big, 0);
        ASSERT_LE(big, int64_t{1} << 40);
    }
}

TEST(Rng, WeightedPickFollowsWeightsAndSkipsBadOnes) {
    engine::Rng r(5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> w = {0.0, 3.0, -4.0, nan, 1.0};
    int counts[5] = {};
    for (int i = 0; i < 4000; ++i) {
        size_t k = r.weighted_pick(w);
        ASSERT_LT(k, w.size());
        ++counts[k];
    }
    EXPECT_EQ(counts[0] + counts[2] + counts[3], 0);
    // The usable weights are 3 and 1, so index 1 is due 3 / (3 + 1) = 0.75 of the picks. The
    // tolerance is nearly six standard deviations for 4000 draws.
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.04);
    EXPECT_EQ(r.weighted_pick({}), 0u);
    // With nothing to pick the result is the list's size, here 2 and above 0, so a caller must
    // check it before indexing.
    EXPECT_EQ(r.weighted_pick({0.0, -1.0}), 2u);
    EXPECT_EQ(r.weighted_pick({std::numeric_limits<double>::infinity(), 1.0}), 1u);  // infinite counts as 0
}

TEST(Rng, ShuffleIsAPermutationFixedBySeed) {
    std::vector<int> a(20), b;
    for (int i = 0; i < 20; ++i) a[i] = i;
    b = a;
    engine::Rng r1(3), r2(3);
    r1.shuffle(a);
    r2.shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), b.begin()));
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(a, sorted);
    std::vector<int> empty;
    r1.shuffle(empty);
}

TEST(Clock, FakeClockReplacesTheRealOne) {
    engine::FakeClock fake;
    fake.engine = 10.25;
    fake.unix = 1'700'000'000.75;
    fake.offset = 7 * 3600;
    engine::set_clock(&fake);
    EXPECT_EQ(engine::engine_msec(), 10250);
    EXPECT_EQ(engine::unix_time(), 1'700'000'000);
    EXPECT_EQ(engine::clock().utc_offset_seconds(), 7 * 3600);
    fake.advance(1.0);
    EXPECT_EQ(engine::engine_msec(), 11250);
    // The clock was given a pointer to a local, so the real one must be back before the test
    // returns.
    engine::set_clock(nullptr);
    EXPECT_GT(engine::clock().unix_seconds(), 1.6e9);
    double t0 = engine::clock().engine_seconds();
    EXPECT_GE(engine::clock().engine_seconds(), t0);
}

}  // namespace
