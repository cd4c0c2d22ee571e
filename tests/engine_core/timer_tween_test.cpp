/*
 * Drives timers and tweens with made-up frame times through the node tree, so no test waits on a
 * real clock. Timers are nodes that count down as the tree processes frames, while a tween is
 * bound to a node and works through its queued steps. Many tests free a node or kill a tween
 * between frames or inside a callback, then run more frames to show that nothing fires late.
 * Easing curves are checked on their own as plain functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/easing.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace {

using engine::Node;
using engine::NodeRef;
using engine::NodeTree;
using engine::Timer;

// Passes frames * dt seconds of simulated time; queued frees also take effect through these
// frames.
void run(NodeTree& tree, int frames, double dt) {
    for (int i = 0; i < frames; ++i) tree.process_frame(dt);
}

TEST(Timer, OneShotAndRepeatingFireOnTime) {
    NodeTree tree;
    int once = 0, repeat = 0;
    auto* t1 = tree.root().make_child<Timer>(0.25, true);
    t1->timeout.connect([&] { ++once; });
    t1->start();
    auto* t2 = tree.root().make_child<Timer>(0.1, false);
    t2->timeout.connect([&] { ++repeat; });
    t2->start();
    run(tree, 20, 0.05);  // 1 s
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(t1->is_stopped());
    // One second holds ten periods of 0.1 s. Repeated sums of 0.05 are not exact in binary, so a
    // firing may land one frame to either side of the end.
    EXPECT_NEAR(repeat, 10, 1);
    // A long frame fires a repeating timer once, not in a burst.
    int before = repeat;
    tree.process_frame(5.0);
    EXPECT_EQ(repeat, before + 1);
    // The 5 s frame spans some fifty periods, yet no debt is kept: the time left is again within a
    // single period.
    EXPECT_GT(t2->time_left(), 0.0);
    EXPECT_LE(t2->time_left(), 0.1);
}

TEST(Timer, TimerOfAFreedNodeNeverFires) {
    NodeTree tree;
    int fired = 0;
    Node* owner = tree.root().make_child<Node>("monster");
    // The callback is tied to owner, so freeing that node before the 0.5 s are up drops the timer
    // too. The run below lasts 1.5 s, well past the due time.
    tree.after(0.5, *owner, [&] { ++fired; });
    owner->queue_free();
    run(tree, 30, 0.05);
    EXPECT_EQ(fired, 0);

    // Cancelling by freeing the timer itself.
    Timer* t = tree.after(0.1, tree.root(), [&] { ++fired; });
    t->queue_free();
    run(tree, 10, 0.05);
    EXPECT_EQ(fired, 0);

    // The one-shot helper frees itself after firing.
    NodeRef done(tree.after(0.1, tree.root(), [&] { ++fired; }));
    run(tree, 5, 0.05);
    EXPECT_EQ(fired, 1);
    // NodeRef watches a node without keeping it alive, so it turns invalid once the fired timer
    // has been freed.
    EXPECT_FALSE(done.valid());
}

TEST(Timer, HandlerMayFreeTheTimerOrItsOwner) {
    NodeTree tree;
    Node* owner = tree.root().make_child<Node>("o");
    auto* t = owner->make_child<Timer>(0.1, false);
    NodeRef ro(owner);
    int fired = 0;
    // remove_child() hands back ownership and reset() destroys the owner, its child timer, the
    // timeout signal and this closure while it is running. Nothing captured may be used after that
    // statement. A surviving timer would fire several times in the 0.5 s below.
    t->timeout.connect([&] {
        ++fired;
        tree.root().remove_child(owner).reset();  // destroys the timer mid-emit
    });
    t->start();
    run(tree, 10, 0.05);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(ro.valid());
}

TEST(Timer, PausesWithItsProcessingAndAutostarts) {
    NodeTree tree;
    auto t = std::make_unique<Timer>(0.2, true);
    t->set_autostart(true);
    int fired = 0;
    t->timeout.connect([&] { ++fired; });
    // Autostart acts when the timer enters the tree, so the handler is connected first. The move
    // leaves t null, and raw is the way to reach the timer from here on.
    Timer* raw = tree.root().add_child(std::move(t));
    EXPECT_FALSE(raw->is_stopped());
    raw->set_process(false);
    run(tree, 10, 0.1);
    EXPECT_EQ(fired, 0);
    raw->set_process(true);
    // The paused second did not count: the whole 0.2 s is still to run, and two frames of 0.1 s
    // use it up.
    run(tree, 2, 0.1);
    EXPECT_EQ(fired, 1);
}

TEST(Easing, CurvesHoldTheirEnds) {
    using engine::Ease;
    using engine::Trans;
    // A curve is covered only if it is listed here, so a new one must be added by hand.
    const Trans all[] = {Trans::linear, Trans::sine, Trans::quad,  Trans::cubic,   Trans::quart, Trans::quint,
                         Trans::expo,   Trans::circ, Trans::back,  Trans::elastic, Trans::bounce};
    const Ease modes[] = {Ease::in, Ease::out, Ease::in_out, Ease::out_in};
    for (Trans t : all) {
        for (Ease m : modes) {
            EXPECT_DOUBLE_EQ(engine::ease(0, t, m), 0.0);
            EXPECT_DOUBLE_EQ(engine::ease(1, t, m), 1.0);
            // Input outside 0..1 is clamped to the nearer end, and NaN counts as 0, so a bad time
            // fraction cannot reach a node's properties.
            EXPECT_DOUBLE_EQ(engine::ease(-3, t, m), 0.0);
            EXPECT_DOUBLE_EQ(engine::ease(NAN, t, m), 0.0);
            EXPECT_DOUBLE_EQ(engine::ease(7, t, m), 1.0);
            // Continuous across the middle of the two-part modes.
            if (m == Ease::in_out || m == Ease::out_in) {
                EXPECT_NEAR(engine::ease(0.4999999, t, m), engine::ease(0.5000001, t, m), 5e-3);
            }
            for (double x = 0; x <= 1.0; x += 0.05) EXPECT_TRUE(std::isfinite(engine::ease(x, t, m)));
        }
    }
    EXPECT_DOUBLE_EQ(engine::ease(0.5, Trans::quad, Ease::in), 0.25);
    // Out mirrors in: 1 - (1 - 0.5)^2 = 0.75, against 0.5^2 = 0.25 above.
    EXPECT_DOUBLE_EQ(engine::ease(0.5, Trans::quad, Ease::out), 0.75);
    EXPECT_DOUBLE_EQ(engine::ease(0.25, Trans::linear, Ease::in_out), 0.25);
    EXPECT_LT(engine::ease(0.2, Trans::back, Ease::in), 0.0);  // the back swing
}

TEST(Tween, StepsRunInSequenceAndInParallel) {
    NodeTree tree;
    Node* n = tree.root().make_child<Node>("n");
    std::vector<std::string> calls;
    auto tw = tree.create_tween(*n);
    // parallel() makes the scale step start together with the move. The callback waits for the
    // longer of the two, at 1 s, and the fade follows it from 1 s to 2 s.
    tw->tween_position(*n, {100, 0}, 1.0)
        .parallel()
        .tween_scale(*n, {3, 3}, 0.5)
        .tween_callback([&] { calls.push_back("moved"); })
        .tween_modulate(*n, {1, 1, 1, 0}, 1.0);
    int finished = 0;
    tw->finished.connect([&] { ++finished; });
    run(tree, 5, 0.1);
    EXPECT_NEAR(n->position().x, 50, 1e-3);
    EXPECT_NEAR(n->scale().x, 3, 1e-3);  // the parallel step is already done
    EXPECT_TRUE(calls.empty());
    run(tree, 5, 0.1);
    EXPECT_NEAR(n->position().x, 100, 1e-3);
    EXPECT_EQ(calls, std::vector<std::string>{"moved"});
    run(tree, 5, 0.1);
    EXPECT_NEAR(n->modulate().a, 0.5, 1e-3);
    EXPECT_EQ(finished, 0);
    // Five more frames would make 2 s on paper; the sixth absorbs the rounding of many added 0.1 s
    // steps.
    run(tree, 6, 0.1);
    EXPECT_NEAR(n->modulate().a, 0.0, 1e-6);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(tw->is_finished());
}

TEST(Tween, StartValueIsReadWhenTheStepBegins) {
    NodeTree tree;
    Node* n = tree.root().make_child<Node>("n");
    auto tw = tree.create_tween(*n);
    tw->tween_interval(0.5).tween_position(*n, {10, 0}, 1.0);
    n->set_position({-10, 0});  // moved by someone else before the move starts
    run(tree, 3, 0.1);
    // A step still waiting its turn writes nothing, so the position set from outside stays.
    EXPECT_EQ(n->position().x, -10);
    n->set_position({0, 0});
    // The move starts from where the node is when the interval ends, (0, 0); the frame
    // that ends the interval passes its leftover time on to the move.
    tree.process_frame(0.1);
    tree.process_frame(0.45);  // 0.1 ends the interval, 0.35 moves
    // 10 * 0.35 = 3.5. A start read while the node stood at -10 would give -10 + 20 * 0.35 = -3
    // instead.
    EXPECT_NEAR(n->position().x, 3.5, 1e-3);
}

TEST(Tween, CustomPropertyWithEasing) {
    struct Bar : Node {
        double value = 10;
    };
    NodeTree tree;
    auto* bar = tree.root().make_child<Bar>();
    auto tw = tree.create_tween(*bar);
    tw->set_trans(engine::Trans::quad).set_ease(engine::Ease::in);
    // The getter supplies the start value, 10, and the setter receives each eased value on the way
    // to 30. Bar is named as the target although the lambdas already hold it, so the tween can
    // tell when it is gone.
    tw->tween_property(*bar, [bar] { return bar->value; }, [bar](double v) { bar->value = v; }, 30, 1.0);
    run(tree, 5, 0.1);
    EXPECT_NEAR(bar->value, 15, 1e-9);  // 10 + 20 * 0.5^2
    run(tree, 5, 0.1);
    EXPECT_DOUBLE_EQ(bar->value, 30);
}

TEST(Tween, InterruptionLeavesValuesWhereTheyStand) {
    NodeTree tree;
    Node* n = tree.root().make_child<Node>("n");
    auto tw = tree.create_tween(*n);
    int finished = 0;
    tw->finished.connect([&] { ++finished; });
    tw->set_trans(engine::Trans::linear).tween_position(*n, {0, 80}, 1.0);
    run(tree, 4, 0.1);
    tw->kill();
    run(tree, 20, 0.1);
    // Killed after 0.4 s, the move stops at 80 * 0.4 = 32; it neither jumps to its end nor emits
    // finished.
    EXPECT_NEAR(n->position().y, 32, 1e-3);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(tw->is_killed());
}

TEST(Tween, StopsWhenItsNodeOrTargetGoes) {
    NodeTree tree;
    Node* bound = tree.root().make_child<Node>("bound");
    Node* other = tree.root().make_child<Node>("other");
    std::vector<double> seen;
    auto tw = tree.create_tween(*bound);
    // The moved node is not the one the tween is bound to: losing a step's target costs that step
    // alone, while losing the bound node ends the tween, as the second half shows.
    tw->tween_position(*other, {10, 10}, 0.3).tween_method([&](double v) { seen.push_back(v); }, 0, 1, 0.2);
    tree.process_frame(0.1);
    other->queue_free();
    run(tree, 5, 0.1);  // the freed target is skipped, the rest still runs
    EXPECT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_TRUE(tw->is_finished());

    auto tw2 = tree.create_tween(*bound);
    int calls = 0;
    tw2->tween_method([&](double) { ++calls; }, 0, 1, 1.0);
    tree.process_frame(0.1);
    bound->queue_free();
    run(tree, 10, 0.1);
    EXPECT_EQ(calls, 2);  // the frame of the free still ran it
    EXPECT_FALSE(tw2->is_running());
    // Losing the bound node counts as an interruption, so the tween is neither running nor
    // finished.
    EXPECT_FALSE(tw2->is_finished());
}

TEST(Tween, CallbackMayFreeTheBoundNodeOrKillTheTween) {
    NodeTree tree;
    Node* bound = tree.root().make_child<Node>("bound");
    auto tw = tree.create_tween(*bound);
    int after = 0;
    // Unlike queue_free(), this destroys the bound node at once, inside the step. Callbacks take
    // no time, so the next one would be due in the same frame, and the tween must look at its node
    // again before running it.
    tw->tween_callback([&] { tree.root().remove_child(bound).reset(); }).tween_callback([&] { ++after; });
    tree.process_frame(0.1);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(tw->is_running());

    Node* b2 = tree.root().make_child<Node>("b2");
    auto tw2 = tree.create_tween(*b2);
    // The kill comes from within the tween's own step and must hold for the rest of that frame,
    // not just from the next one.
    tw2->tween_callback([&] { tw2->kill(); }).tween_callback([&] { ++after; });
    tree.process_frame(0.1);
    EXPECT_EQ(after, 0);
}

}  // namespace
