#pragma once
#include <functional>
#include <string_view>

#include "engine/input/input_event.hpp"

namespace engine {

// Scripted input for tests and tools: presses keys, taps, drags, holds and types into
// whatever takes events (usually the interface root), letting time pass between steps
// through the tick function, so long presses and double clicks happen as with a person.
// Every step returns whether its first event was used by the receiver.
class InputInjector {
public:
    using Sink = std::function<bool(const InputEvent&)>;
    using Tick = std::function<void(double)>;
    InputInjector(Sink sink, Tick tick = {}) : sink_(std::move(sink)), tick_(std::move(tick)) {}

    double frame = 1.0 / 60.0;  // time step used while waiting

    bool key_down(Key k, bool repeat = false, uint8_t mods = mod_none);
    bool key_up(Key k, uint8_t mods = mod_none);
    bool press(Key k, uint8_t mods = mod_none);  // down and up
    // Pointer 0 is the mouse, 1 and up are fingers.
    bool pointer_down(Vec2 p, int pointer = 0, MouseButton b = MouseButton::left);
    bool pointer_move(Vec2 p, int pointer = 0);
    bool pointer_up(Vec2 p, int pointer = 0, MouseButton b = MouseButton::left);
    bool tap(Vec2 p, int pointer = 0, MouseButton b = MouseButton::left);
    // Down at from, moves in steps to to over `seconds`, up at to.
    bool drag(Vec2 from, Vec2 to, int pointer = 0, int steps = 8, double seconds = 0.2);
    // Down, still for `seconds`, up.
    bool hold(Vec2 p, double seconds, int pointer = 1);
    bool wheel(Vec2 p, float dy);
    // One text event per character, as a keyboard sends them.
    bool type(std::string_view utf8_text);
    bool compose(std::string_view text, int cursor);
    void wait(double seconds);

private:
    bool send(const InputEvent& e) { return sink_ ? sink_(e) : false; }
    Sink sink_;
    Tick tick_;
    Vec2 last_[16];
};

}  // namespace engine
