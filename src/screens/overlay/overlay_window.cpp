/*
 * Lays out, opens, closes and fades the shared frame of the overlay windows. A member calls
 * show_window() and then build_frame(), which drops the previous widgets, measures the box with
 * box_for() and returns whether content may be added. Closing starts in hide_window() or comes
 * from the stack through on_close(); both lead to release_widgets(), which nulls the raw widget
 * pointers. The message line has its own clock: show_toast() starts a countdown that frame() turns
 * into opacity.
 */
#include "screens/overlay/overlay_window.hpp"

#include <algorithm>
#include <cmath>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "screens/modal/server_requests.hpp"

namespace tavri {

// The scale follows the height alone and is clamped first, because the view is then divided by it
// to get box units. With the default look a 1280x720 view gives k = 720/500 = 1.44, w = min(780,
// 888.9 - 24) = 780, h = min(440, 500 - 14) = 440 and pos = (78.4, 43.2), or (78, 43) when
// rounded.
OverlayWindow::Box OverlayWindow::box_for(engine::Vec2 vs, const OverlayLook& look) {
    Box b;
    const float r = look.ref_height > 0 ? look.ref_height : 500;
    b.k = std::clamp(vs.y / r, K_MIN, K_MAX);
    b.w = look.fixed_width ? look.w_cap : std::min(look.w_cap, vs.x / b.k - look.w_margin);
    b.h = std::min(look.h_cap, vs.y / b.k - look.h_margin);
    b.pos = {(vs.x - b.w * b.k) / 2, (vs.y - b.h * b.k) / 2};
    if (look.round_position) b.pos = {std::floor(b.pos.x), std::floor(b.pos.y)};
    return b;
}

OverlayWindow::OverlayWindow(engine::WindowStack& stack, ServerRequests& server, OverlayLook look)
    : stack_(stack), server_(server), look_(std::move(look)) {
    // The parameter has been moved from by now, so the title is read from the member.
    name = "Overlay:" + look_.title;
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
}

OverlayWindow::~OverlayWindow() = default;

void OverlayWindow::show_window() {
    stack_.open(*this);
    Sound::instance().play_sfx(SOUND_OPEN);
}

void OverlayWindow::hide_window() {
    if (!is_open()) return;
    stack_.close(*this);
    // Hidden at once, not at the stack's next turn: a hidden window shows nothing.
    visible = false;
    release_widgets();
    Sound::instance().play_sfx(SOUND_CLOSE);
}

void OverlayWindow::escape() {
    if (look_.closes_on_escape) {
        if (on_close_button)
            on_close_button();
        else
            hide_window();
    }
}

void OverlayWindow::on_close() {
    // After hide_window() the box is already null, so the stack's later call releases nothing
    // twice.
    if (box_) release_widgets();
}

void OverlayWindow::release_widgets() {
    // Deletion is only queued, so the "X" can lead here from its own pressed handler; the pointers
    // below are cleared at once.
    for (auto& c : children()) c->queue_free();
    shade_ = nullptr;
    box_ = nullptr;
    title_ = nullptr;
    close_btn_ = nullptr;
    notice_ = nullptr;
    toast_ = {};
    toast_left_ = 0;
}

bool OverlayWindow::build_frame() {
    release_widgets();
    ++builds_;
    const engine::Vec2 vs = parent() ? parent()->size() : size();
    set_rect({{0, 0}, vs});
    geo_ = box_for(vs, look_);

    shade_ = add<engine::ShadeRect>(engine::Color{0, 0, 0, look_.shade_alpha});
    // The window is modal on its stack; the shade stops every press, release and motion.
    shade_->modal = false;
    shade_->mouse_filter = MouseFilter::stop;
    shade_->set_rect({{0, 0}, vs});
    UI::interface_font(*shade_);

    box_ = shade_->add<engine::Control>();
    box_->name = "OverlayBox";
    box_->mouse_filter = MouseFilter::stop;
    // Children are laid out in box units and scaled with the box; only its position is in view
    // pixels.
    box_->scale = geo_.k;
    box_->set_rect({geo_.pos, {geo_.w, geo_.h}});
    auto* panel = box_->add_child(UI::window_frame({geo_.w, geo_.h}));
    panel->mouse_filter = MouseFilter::ignore;

    if (!look_.title.empty()) {
        title_ = box_->add_child(UI::label(look_.title, look_.title_size, TITLE_COLOR));
        title_->set_rect({look_.title_at, {geo_.w - look_.title_at.x - look_.close_right - 8,
                                           static_cast<float>(look_.title_size) + 8}});
    }
    close_btn_ = box_->add_child(
        UI::nine_button("X", "button_default_idle", "button_default_active", 8, look_.close_size));
    close_btn_->set_position({geo_.w - look_.close_right, look_.close_y});
    close_btn_->pressed.connect(*this, [this] {
        if (on_close_button)
            on_close_button();
        else
            hide_window();
    });

    if (server_.is_client_online()) return true;
    if (!look_.notice.empty()) {
        auto n = UI::rich_label(look_.notice, look_.notice_size);
        n->autowrap = true;
        n->set_rect({look_.notice_at, {geo_.w - look_.notice_margin, look_.notice_h}});
        notice_ = box_->add_child(std::move(n));
    }
    return false;
}

void OverlayWindow::set_toast_label(engine::Label* label) {
    toast_ = label;
    toast_left_ = 0;
    if (label) label->modulate.a = 0;
}

void OverlayWindow::show_toast(const std::string& text, bool ok) {
    engine::Label* l = toast_.get();
    if (!l) return;
    l->set_text(text);
    l->color_overrides["font_color"] = ok ? GOOD : BAD;
    l->modulate.a = 1;
    toast_left_ = look_.toast_hold + look_.toast_fade;
}

void OverlayWindow::frame(double dt) {
    if (toast_left_ <= 0) return;
    // With 4.0 held and 0.8 fading the count starts at 4.8; the clamp keeps full opacity until 0.8
    // is left, and at 0.4 the opacity is 0.5.
    toast_left_ = std::max(0.0, toast_left_ - dt);
    engine::Label* l = toast_.get();
    if (!l) return;
    // Keeps a look without a fade from dividing by zero; its text then vanishes in one step.
    const double fade = look_.toast_fade > 0 ? look_.toast_fade : 1e-9;
    l->modulate.a = static_cast<float>(std::clamp(toast_left_ / fade, 0.0, 1.0));
}

}  // namespace tavri
