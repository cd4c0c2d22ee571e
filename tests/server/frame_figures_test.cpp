// The frame rate on the server's load line follows the frames' pace, whatever their jitter.
#include <gtest/gtest.h>

#include "server/frame_figures.hpp"

namespace tavri {
namespace {

TEST(FrameFigures, TheRateIsThePaceOfTheFramesEvenWhenShortOnesFollowLongOnes) {
    // (frame times repeated in turn, the rate they make)
    struct Case {
        const char* what;
        std::vector<double> dts;
        double fps;
    };
    const Case cases[] = {
        {"steady", {1.0 / 60}, 60},
        // A late frame and the one started at once after it: still 60 a second.
        {"late then at once", {0.0332, 0.0001}, 60},
        {"a slow server", {0.1}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameFigures f;
        for (int i = 0; i < 600; ++i) f.add(c.dts[i % c.dts.size()], 0.5);
        EXPECT_NEAR(f.fps(), c.fps, c.fps * 0.02);
    }
}

TEST(FrameFigures, NoFramesNoRateAndTheSpreadIsPerPeriod) {
    FrameFigures f;
    EXPECT_EQ(f.fps(), 0);
    f.add(0, 2.0);  // the first frame has no time before it
    for (int i = 0; i < 30; ++i) f.add(1.0 / 60, 1.0);
    EXPECT_EQ(f.fps(), 0) << "half a second is no second yet";
    f.take_spread();
    for (int i = 1; i <= 100; ++i) f.add(1.0 / 60, i);
    const auto [worst, p99] = f.take_spread();
    EXPECT_EQ(worst, 100);
    EXPECT_EQ(p99, 99);
    EXPECT_EQ(f.take_spread(), (std::pair<double, double>{0, 0})) << "the next period starts empty";
}

}  // namespace
}  // namespace tavri
