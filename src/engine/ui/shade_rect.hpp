#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// A filled rectangle, usually semi-transparent over the whole screen behind a window: it
// stops the pointer, so nothing behind it (the world) gets a click. Modal by default.
class ShadeRect : public Control {
public:
    explicit ShadeRect(Color c = {0, 0, 0, 0.5f});
    Color fill;
    Signal<> clicked;  // a press on the shade itself (to close the window above it)
    bool gui_input(const InputEvent& e) override;
    void draw(Canvas& canvas) override;
};

}  // namespace engine
