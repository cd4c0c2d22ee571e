/*
 * Turns pointer and key events into button presses. gui_input() keeps held_ for a press in
 * progress and held_inside_ for whether the pointer is over the button, and state() reads both to
 * choose the look. A completed press goes through activate().
 */
#include "engine/ui/base_button.hpp"

#include "engine/ui/gui_root.hpp"

namespace engine {

BaseButton::BaseButton() { focus_mode = FocusMode::all; }

void BaseButton::set_pressed(bool on, bool emit) {
    if (pressed_ == on) return;
    pressed_ = on;
    if (emit) toggled.emit(on);
}

BaseButton::State BaseButton::state() const {
    if (disabled) return State::disabled;
    if ((held_ && held_inside_) || (toggle_mode && pressed_)) return State::pressed;
    if (hovered()) return State::hover;
    return State::normal;
}

void BaseButton::activate() {
    // Toggled first, so listeners of pressed already see the new is_pressed().
    if (toggle_mode) set_pressed(!pressed_);
    pressed.emit();
}

bool BaseButton::gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    if (disabled) return e.is_pointer() && e.type != T::wheel;  // a disabled button still blocks clicks
    switch (e.type) {
    case T::pointer_down:
        if (e.button != MouseButton::left) return false;
        held_ = held_inside_ = true;
        if (action_on_press) activate();
        return true;
    case T::pointer_move:
        // Sliding off drops the held look but not the press; sliding back before the release lets
        // it count again.
        if (held_) held_inside_ = Rect({0, 0}, size()).contains(e.pos);
        return held_;
    case T::pointer_up: {
        if (!held_) return false;
        bool inside = Rect({0, 0}, size()).contains(e.pos);
        // Cleared before activate(), so a listener that asks is_held() finds the press over.
        held_ = held_inside_ = false;
        if (inside && !action_on_press) activate();
        return true;
    }
    case T::pointer_cancel:
        held_ = held_inside_ = false;
        return true;
    case T::key: {
        GuiRoot* r = root();
        if (!r || !r->input_map().is_action(e, "ui_accept") || e.key == Key::unknown) return false;
        // Repeats and the release are consumed without effect, so holding Enter activates once.
        if (e.pressed && !e.repeat) activate();
        return true;
    }
    default:
        return false;
    }
}

}  // namespace engine
