#pragma once
#include <string>

#include "engine/core/vec2.hpp"
#include "engine/input/key.hpp"

namespace engine {

enum class MouseButton : uint8_t { none, left, right, middle };

// One input event in the engine's own terms. Mouse and touch both arrive as pointer
// events: the mouse is pointer 0, each finger gets its own id from 1 up, so multi-touch
// gestures can tell fingers apart and the widgets need no separate touch path.
struct InputEvent {
    enum class Type : uint8_t {
        key,            // key, pressed, repeat, mods
        pointer_down,   // pointer, button, pos, double_click
        pointer_up,     // pointer, button, pos
        pointer_move,   // pointer, pos, delta
        pointer_cancel, // the pointer's press was taken over (a scroll drag); no click follows
        long_press,     // pointer held still past the threshold, at pos
        wheel,          // delta (y > 0 scrolls up), pos
        text,           // text typed (after any composition)
        composition,    // text being composed by an input method, cursor in composition_cursor
    };
    Type type = Type::key;
    Key key = Key::unknown;
    uint8_t mods = mod_none;
    bool pressed = false;
    bool repeat = false;
    MouseButton button = MouseButton::none;
    int pointer = 0;
    bool touch = false;
    bool double_click = false;
    Vec2 pos;
    Vec2 delta;
    std::string text;
    int composition_cursor = 0;

    bool is_pointer() const {
        return type == Type::pointer_down || type == Type::pointer_up || type == Type::pointer_move ||
               type == Type::pointer_cancel || type == Type::long_press || type == Type::wheel;
    }
    bool is_key_press(Key k) const { return type == Type::key && pressed && key == k; }

    static InputEvent key_event(Key k, bool pressed, bool repeat = false, uint8_t mods = mod_none);
    static InputEvent pointer_event(Type t, Vec2 pos, int id = 0, MouseButton b = MouseButton::left);
    static InputEvent typed(std::string text);
};

}  // namespace engine
