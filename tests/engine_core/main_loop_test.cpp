/*
 * Runs MainLoop against a fake clock advanced by hand, so frame pacing can be checked exactly and
 * without waiting. Each test hangs Counter nodes in a tree; their callbacks spend time, raise a
 * signal, switch scenes or ask to quit from inside a frame, and the test then reads the recorded
 * frames, deltas and sleeps. The clock and the received quit signal are process-wide state, so the
 * clock is unhooked after each test and a raised signal must be reset by the test that raised it.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/main_loop.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/quit_signals.hpp"

namespace {

using engine::FakeClock;
using engine::MainLoop;
using engine::Node;
using engine::NodeTree;

// Puts a fake clock in place for one test and a loop whose sleep moves it.
struct LoopFixture : ::testing::Test {
    FakeClock clock;
    NodeTree tree;
    MainLoop loop{tree};
    std::vector<double> sleeps;
    void SetUp() override {
        engine::set_clock(&clock);
        // Records the requested sleep and moves the clock by the same amount, so the next frame's
        // delta includes the time slept.
        loop.set_sleeper([this](double s) {
            sleeps.push_back(s);
            clock.advance(s);
        });
    }
    // The clock is a member of the fixture, so the global pointer must let go of it before the
    // fixture is destroyed.
    void TearDown() override { engine::set_clock(nullptr); }
};

struct Counter : Node {
    int frames = 0;
    std::vector<double> dts;
    std::function<void(Counter&)> each;
    // Counts before calling each, so the callback sees frames == 1 during the first frame.
    void process(double dt) override {
        ++frames;
        dts.push_back(dt);
        if (each) each(*this);
    }
};

TEST_F(LoopFixture, CapHoldsTheFrameRateAndDeltaFollowsTheClock) {
    loop.set_max_fps(60);
    auto* c = tree.root().make_child<Counter>();
    c->each = [&](Counter& self) {
        clock.advance(0.004);  // the frame's own work
        if (self.frames == 30) tree.quit(3);
    };
    EXPECT_EQ(loop.run(), 3);
    EXPECT_EQ(c->frames, 30);
    // The first frame has no earlier one to measure from, so its delta is zero.
    EXPECT_DOUBLE_EQ(c->dts[0], 0.0);
    for (size_t i = 1; i < c->dts.size(); ++i) EXPECT_NEAR(c->dts[i], 1.0 / 60, 1e-9);
    ASSERT_FALSE(sleeps.empty());
    // The sleep fills only what the work left over: 16.67 ms per frame less 4 ms of work is about
    // 12.67 ms.
    EXPECT_NEAR(sleeps[0], 1.0 / 60 - 0.004, 1e-9);
}

TEST_F(LoopFixture, SlowFramesDoNotSleepOrBurst) {
    loop.set_max_fps(10);
    auto* c = tree.root().make_child<Counter>();
    c->each = [&](Counter& self) {
        // A frame's length shows up as the delta of the next one. Frames 1 to 3 give dts[1] to
        // dts[3] = 0.5; frames 4 and 5 work for 0.01 s and sleep 0.09 s, giving 0.1.
        clock.advance(self.frames <= 3 ? 0.5 : 0.01);  // three long frames, then quick ones
        if (self.frames == 6) tree.quit(0);
    };
    loop.run();
    ASSERT_EQ(c->dts.size(), 6u);
    for (int i : {1, 2, 3}) EXPECT_NEAR(c->dts[i], 0.5, 1e-9);
    // After falling behind, the loop paces from now on instead of running the missed
    // frames back to back.
    for (int i : {4, 5}) EXPECT_NEAR(c->dts[i], 0.1, 1e-9);
}

TEST_F(LoopFixture, UncappedLoopNeverSleepsAndHooksRunAroundTheTree) {
    std::vector<std::string> order;
    auto* c = tree.root().make_child<Counter>();
    c->each = [&](Counter& self) {
        order.push_back("tree");
        if (self.frames == 2) tree.quit(0);
    };
    loop.set_frame_start([&] { order.push_back("events"); });
    loop.set_frame_end([&] { order.push_back("draw"); });
    int quitting = 0;
    loop.quitting.connect([&] { ++quitting; });
    EXPECT_EQ(loop.run(), 0);
    EXPECT_TRUE(sleeps.empty());
    // The quit asked for in frame 2 does not cut that frame short: its draw hook still runs.
    EXPECT_EQ(order, (std::vector<std::string>{"events", "tree", "draw", "events", "tree", "draw"}));
    EXPECT_EQ(quitting, 1);
}

TEST_F(LoopFixture, TerminationSignalEndsTheLoopInOrder) {
    auto* c = tree.root().make_child<Counter>();
    c->each = [&](Counter& self) {
        // std::raise returns only after the handler has run, so the signal is already noted while
        // frame 3 is still going; that frame completes and no fourth one starts.
        if (self.frames == 3) std::raise(SIGTERM);
    };
    bool flushed = false;
    loop.quitting.connect([&] { flushed = true; });
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(c->frames, 3);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(engine::QuitSignals::which(), SIGTERM);
    // The note outlives the loop, so without this reset it would still be set for the loops of
    // later tests.
    engine::QuitSignals::reset();
    EXPECT_FALSE(engine::QuitSignals::received());
}

TEST_F(LoopFixture, AHeldQuitRunsFramesUntilEveryHolderLetsGoOrIsGone) {
    // One holder lets go on its own; the other holds on until it is freed.
    auto* c = tree.root().make_child<Counter>();
    auto* gone = tree.root().make_child<Counter>();
    int held_at = -1;
    // Runs when a quit is asked for, which is the moment to place holds. The signal comes in frame
    // 2, c lets go in frame 4, and gone is freed at the end of frame 6, which drops the last hold
    // and ends the loop.
    tree.quit_asked.connect([&] {
        held_at = c->frames;
        tree.hold_quit(*c);
        tree.hold_quit(*c);  // holding twice is one hold
        tree.hold_quit(*gone);
    });
    c->each = [&](Counter& self) {
        if (self.frames == 2) std::raise(SIGTERM);  // a quit signal is held like any quit
        if (self.frames == 4) tree.release_quit(self);
        if (self.frames == 6) gone->queue_free();
    };
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(held_at, 2);
    EXPECT_EQ(c->frames, 6) << "frames ran on while held, and stopped once nothing held";
    engine::QuitSignals::reset();

    // Nothing holds: the loop ends before another frame.
    NodeTree other;
    MainLoop plain(other);
    auto* d = other.root().make_child<Counter>();
    d->each = [&](Counter&) { other.quit(0); };
    plain.run();
    EXPECT_EQ(d->frames, 1);
}

TEST_F(LoopFixture, SceneSwitchRequestedInAFrameLandsBeforeTheNextOne) {
    tree.scenes().add("next", [] { return std::make_unique<Counter>(); });
    auto* c = tree.root().make_child<Counter>();
    c->each = [&](Counter& self) {
        if (self.frames == 1) {
            EXPECT_EQ(tree.change_scene("next"), engine::SceneError::ok);
        }
        if (self.frames == 3) tree.quit(0);
    };
    loop.run();
    auto* scene = dynamic_cast<Counter*>(tree.current_scene());
    ASSERT_NE(scene, nullptr);
    // The switch is asked for in frame 1 and lands at its end, so the new scene processes in
    // frames 2 and 3 only.
    EXPECT_EQ(scene->frames, 2);
}

}  // namespace
