#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// What every kind of button shares: press on release inside (or at once with
// action_on_press), a held-down look while the pointer is down, disabled, toggle mode,
// Enter/Space when focused, and the pressed / toggled signals. A press that a scroll
// container takes over as a drag is cancelled and fires nothing.
class BaseButton : public Control {
public:
    enum class State { normal, hover, pressed, disabled };

    BaseButton();
    bool disabled = false;
    bool toggle_mode = false;
    bool action_on_press = false;
    bool is_pressed() const { return pressed_; }  // toggled on
    void set_pressed(bool on, bool emit = true);
    bool is_held() const { return held_; }
    State state() const;

    Signal<> pressed;
    Signal<bool> toggled;

    bool gui_input(const InputEvent& e) override;

protected:
    void activate();

private:
    bool pressed_ = false;
    bool held_ = false;
    bool held_inside_ = false;
};

}  // namespace engine
