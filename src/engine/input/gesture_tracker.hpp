#pragma once
#include <map>
#include <vector>

#include "engine/input/input_event.hpp"

namespace engine {

// Turns raw pointer events into the gestures the widgets read: marks a press as a double
// click when it follows the previous one closely in time and place, and produces a long
// press when a pointer stays down and still past the hold time.
class GestureTracker {
public:
    double double_click_time = 0.4;  // seconds between the two presses
    float double_click_distance = 8;  // pixels
    double long_press_time = 0.5;    // seconds held
    float long_press_slop = 10;      // pixels the pointer may wander and still count

    // Updates the tracker with an event happening at `now` (seconds); sets double_click.
    void feed(InputEvent& e, double now);
    // Long presses that became due by `now`; each hold gives at most one.
    std::vector<InputEvent> poll(double now);

private:
    struct Hold {
        Vec2 start;
        Vec2 pos;
        double since = 0;
        bool fired = false;
        bool touch = false;
        MouseButton button = MouseButton::none;
    };
    std::map<int, Hold> holds_;
    double last_down_time_ = -1e9;
    Vec2 last_down_pos_;
    int last_down_pointer_ = -1;
};

}  // namespace engine
