/*
 * Builds key, pointer and text events from a default InputEvent, so a field that a factory does
 * not set, such as delta or double_click, keeps its default until the caller fills it in.
 */
#include "engine/input/input_event.hpp"

namespace engine {

InputEvent InputEvent::key_event(Key k, bool pressed, bool repeat, uint8_t mods) {
    InputEvent e;
    e.type = Type::key;
    e.key = k;
    e.pressed = pressed;
    e.repeat = repeat;
    e.mods = mods;
    return e;
}

InputEvent InputEvent::pointer_event(Type t, Vec2 pos, int id, MouseButton b) {
    InputEvent e;
    e.type = t;
    e.pos = pos;
    e.pointer = id;
    e.touch = id > 0;
    e.button = b;
    e.pressed = t == Type::pointer_down;
    return e;
}

InputEvent InputEvent::typed(std::string text) {
    InputEvent e;
    e.type = Type::text;
    e.text = std::move(text);
    return e;
}

}  // namespace engine
