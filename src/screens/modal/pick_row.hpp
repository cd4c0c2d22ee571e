#pragma once
// A list row that picks its thing when the left button is let go over it. A drag of the
// list takes the press over before that (the row hears a cancel), so scrolling picks
// nothing.
#include <functional>

#include "engine/ui/control.hpp"

namespace tavri {

class PickRow : public engine::Control {
public:
    std::function<void()> picked;
    bool gui_input(const engine::InputEvent& e) override {
        if (e.type == engine::InputEvent::Type::pointer_up && e.button == engine::MouseButton::left && picked) {
            picked();
            return true;
        }
        return e.type == engine::InputEvent::Type::pointer_down;
    }
};

}  // namespace tavri
