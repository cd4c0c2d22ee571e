// --frame-stats and --autoplay over the real scenes, frames run undrawn with made-up work
// times: the walk takes every phase in turn, settles before timing each, and the figures
// printed are those of the timed frames alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screens/shots/frame_stats_run.hpp"
#include "title/title_fixture.hpp"
#include "world/weather.hpp"
#include "world/world.hpp"

namespace tavri {
namespace {

// Taking the walk's own frame length keeps the counts below exact: 0.25 s of timing is 15 frames
// and 0.5 s is 30, so a frame is a sixtieth of a second.
constexpr double STEP = TownWalk::FRAME;

// The runs print into a temporary file that the fixture owns, so each test can read back its own
// report; TearDown closes it once the run, a local of the test body, is gone.
class FrameStatsRunTest : public test::TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        out = std::tmpfile();
        ASSERT_TRUE(out);
    }
    void TearDown() override {
        // TearDown also runs after the assertion in SetUp has failed, when out is null, and fclose
        // must not be given a null stream.
        if (out) std::fclose(out);
        TitleTest::TearDown();
    }
    std::vector<std::string> lines() {
        // C requires a flush or a reposition between writing a stream and reading it. The rewind
        // also makes the result start at the report's first line; entries keep their newline.
        std::fflush(out);
        std::rewind(out);
        std::vector<std::string> got;
        char buf[512];
        while (std::fgets(buf, sizeof buf, out)) got.emplace_back(buf);
        return got;
    }
    std::FILE* out = nullptr;
};

TEST_F(FrameStatsRunTest, AutoplayTimesEachPhaseAfterItSettlesThenEnds) {
    open_title();
    FrameStatsRun run(shell, {0.25, true}, "software", {1280, 720}, out);
    struct Seen {
        double night = 0, rain = 0;
    };
    std::vector<std::string> order;
    std::vector<Seen> weights;
    double age = 1;
    for (int i = 0; i < 60 * 90 && !run.finished(); ++i) {
        // Read before the frame runs, since the walk may move on during it and the frame's time
        // belongs to the phase it began in.
        const std::string phase = run.walking();
        frame(STEP);
        age += STEP;
        // Each phase's frames take their own time: settling frames count for nothing.
        const size_t k = phase.empty() ? 99 : size_t(std::find(TownWalk::phases().begin(), TownWalk::phases().end(),
                                                               phase) -
                                                     TownWalk::phases().begin());
        // The time given tells the phase: 1 ms for the first up to 5 ms for the fifth. A frame
        // outside the phases takes 500 ms, so counting even one would show in the max.
        run.frame_done(phase.empty() ? 500 : double(k + 1), STEP, age);
        if (!phase.empty() && (order.empty() || order.back() != phase)) order.push_back(phase);
        if (auto* w = dynamic_cast<World*>(shell.tree().current_scene()); w && w->weather() && !phase.empty()) {
            if (weights.size() < order.size()) weights.resize(order.size());
            // Overwritten on each frame of the phase, so what remains is the weather at its last
            // frame.
            weights[order.size() - 1] = {w->weather()->weight("night"), w->weather()->weight("rain")};
        }
    }
    ASSERT_TRUE(run.finished());
    EXPECT_TRUE(shell.tree().quit_requested());
    EXPECT_EQ(order, TownWalk::phases());
    // Where each phase's timing ended, the weather showed it: in full, or halfway.
    ASSERT_EQ(weights.size(), 5u);
    EXPECT_NEAR(weights[1].night, 1, 1e-9);
    EXPECT_GT(weights[2].rain, 0.3);
    EXPECT_LT(weights[2].rain, 0.7);
    EXPECT_NEAR(weights[2].night + weights[2].rain, 1, 1e-9);
    EXPECT_NEAR(weights[3].rain, 1, 1e-9);
    EXPECT_GT(weights[4].rain, 0.3);
    EXPECT_LT(weights[4].rain, 0.7);

    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0].rfind("frame-stats: renderer software, window 1280x720", 0), 0u) << got[0];
    EXPECT_EQ(got[1].rfind("frame-stats: first title frame 1.02 s after start (0.30 s", 0), 0u) << got[1];
    const char* want[] = {"snow: 15 frames", "night: 15 frames", "night>rain: 15 frames", "rain: 15 frames",
                          "rain>snow: 15 frames"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NE(got[2 + i].find(want[i]), std::string::npos) << got[2 + i];
        const std::string ms = std::to_string(i + 1) + ".00 ms";
        EXPECT_NE(got[2 + i].find("p50 " + ms), std::string::npos) << got[2 + i];
        EXPECT_NE(got[2 + i].find("max " + ms), std::string::npos) << got[2 + i];
    }
    EXPECT_NE(got[7].find("every phase: 75 frames"), std::string::npos) << got[7];
    // Of 75 frames, 15 each take 1 to 5 ms: the 38th in sorted order lies among the 3 ms ones (31
    // to 45), and 1000 / 3 gives 333 fps.
    EXPECT_NE(got[7].find("p50 3.00 ms (333 fps), p99 5.00 ms, max 5.00 ms"), std::string::npos) << got[7];
}

TEST_F(FrameStatsRunTest, PlainPlayReportsOnceAndPlaysOn) {
    open_title();
    FrameStatsRun run(shell, {0.5, false}, "opengl", {1920, 1080}, out);
    for (int i = 0; i < 60; ++i) {
        frame(STEP);
        // Frames 0 to 28 take 4 ms and frame 29 takes 9 ms, which fills the 30 timed ones.
        // Counting the later 9 ms frames too would make 31 of 60 slow and lift p50 to 9 ms.
        run.frame_done(i < 29 ? 4 : 9, STEP, 2 + i * STEP);
    }
    EXPECT_TRUE(run.finished());
    EXPECT_FALSE(shell.tree().quit_requested());
    EXPECT_TRUE(dynamic_cast<MainMenu*>(shell.tree().current_scene()));
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[0].find("renderer opengl, window 1920x1080"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("first title frame 2.00 s"), std::string::npos) << got[1];
    EXPECT_NE(got[2].find("play: 30 frames in 0.5 s, frame time p50 4.00 ms (250 fps), p99 9.00 ms, max 9.00 ms"),
              std::string::npos)
        << got[2];
}

}  // namespace
}  // namespace tavri
