#include <gtest/gtest.h>

#include "screens/hud/direction_pad_rules.hpp"
#include "screens/hud/quest_log_box_rules.hpp"

namespace tavri::test {
namespace {

using engine::Cell;
using engine::Vec2;
using Event = DirectionPadRules::Event;

constexpr Vec2 PAD{164, 164};  // half 82: the dead zone reaches 22.96 from the centre
constexpr Vec2 MID{82, 82};

TEST(DirectionPadRules, DeadZoneAndDirections) {
    struct Case {
        Vec2 offset;  // from the centre; y grows downward
        Cell dir;
    } cases[] = {
        {{20, 0}, {0, 0}},     {{22.9f, -22.9f}, {0, 0}}, {{23, 0}, {1, 0}}, {{30, -10}, {1, 0}},
        {{10, -30}, {0, -1}},  {{30, 30}, {1, 0}},        {{-30, 30}, {-1, 0}},  {{-10, 40}, {0, 1}},
        {{0, -23}, {0, -1}},   {{-82, -81}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        EXPECT_EQ(DirectionPadRules::direction_at(MID + c.offset, PAD), c.dir);
        DirectionPadRules p;
        EXPECT_TRUE(p.input(Event::press, MID + c.offset, PAD));
        EXPECT_EQ(p.dir(), c.dir);
        EXPECT_EQ(p.alpha(), DirectionPadRules::PRESS_A);  // held, even inside the dead zone
    }
}

TEST(DirectionPadRules, OnlyAReleaseOrSwitchingOffStopsTheWalk) {
    DirectionPadRules p;
    EXPECT_EQ(p.alpha(), DirectionPadRules::IDLE_A);
    p.input(Event::press, MID + Vec2{40, 0}, PAD);
    p.input(Event::drag, MID + Vec2{5, 5}, PAD);  // back into the dead zone
    EXPECT_EQ(p.dir(), (Cell{1, 0}));
    p.input(Event::drag, MID + Vec2{0, -50}, PAD);
    EXPECT_EQ(p.dir(), (Cell{0, -1}));
    EXPECT_FALSE(p.input(Event::other, MID, PAD));
    EXPECT_EQ(p.dir(), (Cell{0, -1}));
    EXPECT_EQ(p.alpha(), DirectionPadRules::PRESS_A);  // still walking
    // A release far off the pad (the pad keeps the pointer from press to release).
    EXPECT_FALSE(p.input(Event::release, {900, 900}, PAD));
    EXPECT_EQ(p.dir(), (Cell{0, 0}));
    EXPECT_EQ(p.alpha(), DirectionPadRules::IDLE_A);

    p.input(Event::press, MID + Vec2{-40, 0}, PAD);
    p.stop();
    EXPECT_EQ(p.dir(), (Cell{0, 0}));
}

TEST(DirectionPadRules, BoldCopyRaisesOnlyWhatShows) {
    engine::Image sq(3, 1);
    sq.set(0, 0, {10, 20, 30, 0});
    sq.set(1, 0, {10, 20, 30, 40});
    sq.set(2, 0, {10, 20, 30, 200});
    const engine::Image b = DirectionPadRules::bold_copy(sq);
    EXPECT_EQ(b.get(0, 0).a, 0);
    EXPECT_EQ(b.get(1, 0).a, 180);   // 40 x 4.5
    EXPECT_EQ(b.get(2, 0).a, 230);   // capped at 0.9
    EXPECT_EQ(b.get(2, 0).r, 10);    // colours stay
}

TEST(QuestLogBoxRules, Lines) {
    EXPECT_EQ(QuestLogBoxRules::text({}), "[ Log Quest ]\nTidak ada quest aktif.");
    EXPECT_EQ(QuestLogBoxRules::text({{"Lima Slime", true}, {"q_wood", false}}),
              "[ Log Quest ]\n\u221a Lima Slime\n\u2022 q_wood");
}

TEST(QuestLogBoxRules, SlidesTowardTheSharedStateAndTurnsBackWithoutAJump) {
    QuestLogBoxRules::set_open(false);
    QuestLogBoxRules box;  // a new display starts slid in
    EXPECT_EQ(box.fraction(), 1);
    EXPECT_FALSE(box.box_hidden());
    double t = 0;
    while (box.fraction() > 0 && t < 1) {
        box.step(1.0 / 60);
        t += 1.0 / 60;
    }
    EXPECT_NEAR(t, 1 / QuestLogBoxRules::SPEED, 1.0 / 60);  // about 0.22 s
    EXPECT_TRUE(box.box_hidden());
    EXPECT_FLOAT_EQ(box.box_x(200), 200);  // slid out beyond the area

    QuestLogBoxRules::toggle_open();
    box.step(0.05);
    const float x = box.box_x(200);
    QuestLogBoxRules::toggle_open();  // second tap within 0.1 s
    box.step(1.0 / 60);
    EXPECT_GT(box.box_x(200), x);        // it turns back from where it is...
    // ...without a jump: no more than one frame's worth of the steepest part of the ease.
    EXPECT_LT(box.box_x(200) - x, 200 * 2 * QuestLogBoxRules::SPEED / 60);
    EXPECT_EQ(QuestLogBoxRules::arrow_degrees(true), -90);
    EXPECT_EQ(QuestLogBoxRules::arrow_degrees(false), 90);

    QuestLogBoxRules::set_open(true);
    QuestLogBoxRules kept;  // one created while open keeps the box in
    kept.step(1);
    EXPECT_EQ(kept.fraction(), 1);
    EXPECT_FLOAT_EQ(kept.box_x(200), 0);
    QuestLogBoxRules::set_open(false);
}

}  // namespace
}  // namespace tavri::test
