/*
 * Turns scripted calls into InputEvents and passes them straight to the sink, which has returned
 * from one step before the next is sent. The compound gestures are built from the single steps and
 * return the answer to the down event, dropping the later ones. Time passes only in wait(), which
 * drag() and hold() call between their pointer events.
 */
#include "engine/input/input_injector.hpp"

#include "engine/gfx/font_library.hpp"

namespace engine {

bool InputInjector::key_down(Key k, bool repeat, uint8_t mods) { return send(InputEvent::key_event(k, true, repeat, mods)); }

bool InputInjector::key_up(Key k, uint8_t mods) { return send(InputEvent::key_event(k, false, false, mods)); }

bool InputInjector::press(Key k, uint8_t mods) {
    bool used = key_down(k, false, mods);
    key_up(k, mods);
    return used;
}

bool InputInjector::pointer_down(Vec2 p, int id, MouseButton b) {
    if (id >= 0 && id < 16) last_[id] = p;
    return send(InputEvent::pointer_event(InputEvent::Type::pointer_down, p, id, b));
}

bool InputInjector::pointer_move(Vec2 p, int id) {
    InputEvent e = InputEvent::pointer_event(InputEvent::Type::pointer_move, p, id, MouseButton::none);
    // Positions are remembered for ids 0 to 15 only; a move with another id is still sent, with
    // its delta left at the default.
    if (id >= 0 && id < 16) {
        e.delta = p - last_[id];
        last_[id] = p;
    }
    return send(e);
}

bool InputInjector::pointer_up(Vec2 p, int id, MouseButton b) {
    return send(InputEvent::pointer_event(InputEvent::Type::pointer_up, p, id, b));
}

bool InputInjector::tap(Vec2 p, int id, MouseButton b) {
    bool used = pointer_down(p, id, b);
    pointer_up(p, id, b);
    return used;
}

bool InputInjector::drag(Vec2 from, Vec2 to, int id, int steps, double seconds) {
    bool used = pointer_down(from, id);
    // At least one step keeps the divisions below valid. With 4 steps over 0.2 s, each move
    // follows a 0.05 s wait and covers a quarter of the way.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        wait(seconds / steps);
        pointer_move(from + (to - from) * (float(i) / float(steps)), id);
    }
    pointer_up(to, id);
    return used;
}

bool InputInjector::hold(Vec2 p, double seconds, int id) {
    bool used = pointer_down(p, id);
    wait(seconds);
    pointer_up(p, id);
    return used;
}

bool InputInjector::wheel(Vec2 p, float dy) {
    InputEvent e = InputEvent::pointer_event(InputEvent::Type::wheel, p, 0, MouseButton::none);
    e.delta = {0, dy};
    return send(e);
}

bool InputInjector::type(std::string_view text) {
    bool used = false, first = true;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        // Moves i past one whole character, so substr() takes all its bytes, for example two for
        // an accented e.
        utf8::next(text, i);
        bool u = send(InputEvent::typed(std::string(text.substr(at, i - at))));
        if (first) used = u, first = false;
    }
    return used;
}

bool InputInjector::compose(std::string_view text, int cursor) {
    InputEvent e;
    e.type = InputEvent::Type::composition;
    e.text = std::string(text);
    e.composition_cursor = cursor;
    return send(e);
}

void InputInjector::wait(double seconds) {
    if (!tick_) return;
    // With frame at 1/60, a wait of 0.04 s ticks twice by 1/60 and once by about 0.0067. The small
    // threshold keeps a rounding remainder from causing one more tick.
    while (seconds > 1e-9) {
        double step = std::min(seconds, frame);
        tick_(step);
        seconds -= step;
    }
}

}  // namespace engine
