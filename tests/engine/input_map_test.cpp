/*
 * Feeds made-up key and pointer events to an InputMap and checks which named actions they match,
 * hold and release. A new map already carries the ui bindings, so only "attack" is bound here.
 * Order matters in the held-state test, where each event builds on the keys already down.
 */
#include <gtest/gtest.h>

#include "engine/input/input_map.hpp"

using namespace engine;

namespace {

TEST(InputMap, DefaultsCoverArrowsWasdEnterAndEscape) {
    InputMap m;
    struct Case {
        Key key;
        const char* action;
    } cases[] = {{Key::up, "ui_up"},       {Key::w, "ui_up"},         {Key::down, "ui_down"}, {Key::s, "ui_down"},
                 {Key::left, "ui_left"},   {Key::a, "ui_left"},       {Key::right, "ui_right"}, {Key::d, "ui_right"},
                 {Key::enter, "ui_accept"}, {Key::escape, "ui_cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        InputEvent e = InputEvent::key_event(c.key, true);
        EXPECT_TRUE(m.is_action(e, c.action));
        // Comparing the whole list also proves that the key triggers no second action.
        EXPECT_EQ(m.actions_for(e), std::vector<std::string>{c.action});
    }
    EXPECT_TRUE(m.actions_for(InputEvent::key_event(Key::q, true)).empty());
}

TEST(InputMap, HeldStateSurvivesOtherBindingsAndIgnoresRepeats) {
    InputMap m;
    m.feed(InputEvent::key_event(Key::up, true));
    EXPECT_TRUE(m.pressed("ui_up"));
    EXPECT_TRUE(m.just_pressed("ui_up"));
    // Ends the frame in which the press was new; the repeat that follows must not make it new
    // again.
    m.end_frame();
    m.feed(InputEvent::key_event(Key::up, true, true));  // auto-repeat
    EXPECT_FALSE(m.just_pressed("ui_up"));
    m.feed(InputEvent::key_event(Key::w, true));
    m.feed(InputEvent::key_event(Key::up, false));
    EXPECT_TRUE(m.pressed("ui_up"));  // W still holds it
    m.feed(InputEvent::key_event(Key::w, false));
    EXPECT_FALSE(m.pressed("ui_up"));

    m.bind("attack", {Key::unknown, MouseButton::right});
    // Adds to the first binding and doesn't replace it, as the right button still works below.
    m.bind("attack", {Key::space});
    m.feed(InputEvent::pointer_event(InputEvent::Type::pointer_down, {1, 1}, 0, MouseButton::right));
    EXPECT_TRUE(m.pressed("attack"));
    // The button is still down here, so clearing must drop the held state along with the bindings.
    m.clear("attack");
    EXPECT_FALSE(m.pressed("attack"));
    EXPECT_TRUE(m.bindings("attack").empty());
    m.feed(InputEvent::key_event(Key::left, true));
    m.release_all();
    EXPECT_FALSE(m.pressed("ui_left"));
}

TEST(InputMap, KeyNamesRoundTrip) {
    for (Key k : {Key::a, Key::num7, Key::enter, Key::page_down, Key::f12, Key::del})
        EXPECT_EQ(key_from_name(key_name(k)), k);
    EXPECT_EQ(key_from_name("nope"), Key::unknown);
}

}  // namespace
