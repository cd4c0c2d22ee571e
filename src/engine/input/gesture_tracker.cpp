/*
 * Marks double clicks on presses as they pass through feed(), and has poll() report pointers held
 * long enough in one place. Both work on one table of holds, so their `now` must come from the
 * same clock.
 */
#include "engine/input/gesture_tracker.hpp"

namespace engine {

void GestureTracker::feed(InputEvent& e, double now) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::pointer_down: {
        bool close = (e.pos - last_down_pos_).length() <= double_click_distance;
        e.double_click = close && e.pointer == last_down_pointer_ && now - last_down_time_ <= double_click_time;
        // A third press starts a new pair rather than making another double click.
        last_down_time_ = e.double_click ? -1e9 : now;
        last_down_pos_ = e.pos;
        last_down_pointer_ = e.pointer;
        holds_[e.pointer] = Hold{e.pos, e.pos, now, false, e.touch, e.button};
        break;
    }
    case T::pointer_move: {
        auto it = holds_.find(e.pointer);
        if (it == holds_.end()) break;
        it->second.pos = e.pos;
        // Measured from where the press began, so slow drift counts too; moving back does not
        // restore the hold.
        if ((e.pos - it->second.start).length() > long_press_slop) holds_.erase(it);
        break;
    }
    case T::pointer_up:
    case T::pointer_cancel:
        holds_.erase(e.pointer);
        break;
    default:
        break;
    }
}

std::vector<InputEvent> GestureTracker::poll(double now) {
    std::vector<InputEvent> out;
    for (auto& [id, h] : holds_) {
        // A reported hold stays in the table until release, marked so that it is not reported
        // twice.
        if (h.fired || now - h.since < long_press_time) continue;
        h.fired = true;
        InputEvent e = InputEvent::pointer_event(InputEvent::Type::long_press, h.pos, id, h.button);
        e.touch = h.touch;
        out.push_back(e);
    }
    return out;
}

}  // namespace engine
