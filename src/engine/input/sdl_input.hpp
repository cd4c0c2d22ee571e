#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/gfx/geometry.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

// Reads the platform's event queue and hands out engine input events: keys with their
// repeat flag, mouse and touch as pointer events (fingers get ids 1, 2, ... in the order
// they touch; the mouse events the platform fakes from touches are dropped so nothing
// arrives twice), wheel, typed text and input-method composition. Window events are
// reported through the callbacks.
class SdlInput {
public:
    std::function<void(int, int)> on_resized;
    std::function<void()> on_quit;
    std::function<void(bool)> on_focus;  // window gained / lost keyboard focus

    // Appends every event waiting now. window_size converts touch coordinates (0..1).
    void poll(std::vector<InputEvent>& out, Vec2 window_size);
    // Text entry (shows the on-screen keyboard on phones); rect places the input method's window.
    static void start_text_input(const Rect& rect);
    static void stop_text_input();

private:
    int finger_id(long long sdl_finger, bool create);
    std::map<long long, int> fingers_;
};

}  // namespace engine
