/*
 * Connects the character window to the head-up frame: the frame toggles and places it, and the
 * window's close signals travel back. The window may be gone before this object, so after
 * construction it is reached through window(), which gives null once the window's life token has
 * expired.
 */
#include "engine/ui/fit_scale.hpp"
#include "screens/overlay/char_info.hpp"

#include "screens/hud/hud_frame.hpp"

namespace tavri {

CharInfo::CharInfo(HudFrame& frame, CharInfoWindow& window) : frame_(frame), window_(&window), life_(window.life()) {
    window.closed.connect(*this, [this] { closed.emit(); });
    window.close_requested.connect(*this, [this] { frame_.toggle_charinfo(); });
    window.setup(frame.world.char_data());
    // The world can announce a new look after the window is gone, hence the fresh lookup inside
    // the handler.
    frame.world.look_applied.connect(*this, [this] {
        if (CharInfoWindow* w = this->window()) w->setup(frame_.world.char_data());
    });
}

bool CharInfo::is_open() const {
    const CharInfoWindow* w = window();
    return w && w->is_open();
}

void CharInfo::close() {
    if (CharInfoWindow* w = window()) w->close();
}

void CharInfo::toggle() {
    CharInfoWindow* w = window();
    if (!w) return;
    if (w->is_open())
        w->close();
    else
        frame_.world.windows().open(*w);
}

void CharInfo::layout(const LandscapeGeometry& g, engine::Vec2 vs) {
    CharInfoWindow* w = window();
    if (!w) return;
    // Beside the left panel; a small view shrinks the window rather than cut it.
    w->scale = engine::fit_scale({CharInfoWindow::W, CharInfoWindow::H}, {vs.x - g.left_w - 8, vs.y - TOP - 4});
    // With the 8 taken off the width above, this leaves 4 free on both sides.
    w->set_position({g.left_w + 4, TOP});
}

}  // namespace tavri
