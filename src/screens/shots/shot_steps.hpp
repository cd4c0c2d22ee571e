#pragma once
// What the screenshot screens share: the frame step they run the game at, running it
// for a while without drawing, and finding a window the head-up layer holds.
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"

namespace tavri::shots {

constexpr double STEP = 1.0 / 60.0;

inline void run_frames(ClientShell& shell, double seconds) {
    for (double t = 0; t < seconds; t += STEP) shell.frame(STEP, nullptr);
}

// The first window of type W among the head-up layer's children; null when there is none.
template <class W>
W* find_window(HudFrame& hud) {
    for (auto& c : hud.layer().children())
        if (auto* w = dynamic_cast<W*>(c.get())) return w;
    return nullptr;
}

}  // namespace tavri::shots
