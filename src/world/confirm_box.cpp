/*
 * Builds a question box as a child of the host, lays it out by the view's size and runs at most
 * one of its two actions. Both buttons and Escape end in confirm or cancel, which take their
 * action out, call close and then run it. The closed_ flag, set by the first close, turns every
 * later call into a no-op. Sizes are written in unscaled units and multiplied by the death
 * screen's scale.
 */
#include "world/confirm_box.hpp"

#include <algorithm>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "world/death_screen.hpp"

namespace tavri {

ConfirmBox* ConfirmBox::open(engine::Control& host, const std::string& title, const std::string& body,
                             const std::string& confirm_text, std::function<void()> on_confirm,
                             engine::Color title_color, std::function<void()> on_cancel,
                             const std::string& cancel_text) {
    auto* box = host.add<ConfirmBox>(title, body, confirm_text, std::move(on_confirm), title_color,
                                     std::move(on_cancel), cancel_text);
    box->set_anchors_preset(Preset::full_rect);
    box->set_rect({{0, 0}, host.size()});
    box->visible = true;
    Sound::instance().play_sfx(OPEN_SFX);
    return box;
}

ConfirmBox* ConfirmBox::open(engine::WindowStack& stack, engine::Control& host, const std::string& title,
                             const std::string& body, const std::string& confirm_text, std::function<void()> on_confirm,
                             engine::Color title_color, std::function<void()> on_cancel,
                             const std::string& cancel_text) {
    ConfirmBox* box = open(host, title, body, confirm_text, std::move(on_confirm), title_color, std::move(on_cancel),
                           cancel_text);
    stack.open(*box);
    return box;
}

// The parts belong to the box once added; the members only point at them, so they are valid as
// long as the box is.
ConfirmBox::ConfirmBox(const std::string& title, const std::string& body, const std::string& confirm_text,
                       std::function<void()> on_confirm, engine::Color title_color,
                       std::function<void()> on_cancel, const std::string& cancel_text)
    : on_confirm_(std::move(on_confirm)), on_cancel_(std::move(on_cancel)) {
    name = "ConfirmBox";
    mouse_filter = MouseFilter::ignore;
    // The whole box takes the pointer from everything else; its shade alone would also
    // shut out its own buttons.
    modal = true;
    shade_ = add<engine::ShadeRect>(engine::Color{0, 0, 0, 0.55f});
    shade_->modal = false;
    shade_->set_anchors_preset(Preset::full_rect);
    panel_ = add_child(UI::window_frame({MAX_W, H}));
    title_ = add_child(UI::label(title, 18, title_color));
    title_->h_align = engine::HAlign::center;
    // Outlined like the windows that ask: the gold and red of their markup would be lost
    // as bare ink on the parchment.
    body_ = add_child(UI::rich_label(body, 13));
    body_->autowrap = true;
    yes_ = add_child(UI::nine_button(confirm_text, "button_green_idle", "button_green_active"));
    no_ = add_child(UI::nine_button(cancel_text, "button_default_idle", "button_default_active"));
    yes_->pressed.connect(*this, [this] { confirm(); });
    no_->pressed.connect(*this, [this] { cancel(); });
}

// The view's width is divided by the scale first, so the margin of 40 is in unscaled units too. A
// view of 800x500 has scale 1 and gives 420; one of 360x640 has scale 1.28 and gives 360 / 1.28 -
// 40 = 241.25.
float ConfirmBox::panel_width(engine::Vec2 view) {
    return std::min(MAX_W, view.x / DeathScreen::scale_for(view.y) - 40);
}

void ConfirmBox::close() {
    if (closed_) return;
    // Set before anything else, so a call that comes back here during the closing returns at once.
    closed_ = true;
    visible = false;
    engine::StackWindow::close();
    queue_free();
}

void ConfirmBox::confirm() {
    if (closed_) return;
    // The action moves to a local first, so running it does not depend on the box, which close has
    // already queued for freeing. The action may therefore open another box.
    auto action = std::move(on_confirm_);
    close();
    if (action) action();
}

void ConfirmBox::cancel() {
    if (closed_) return;
    Sound::instance().play_sfx(CANCEL_SFX);
    auto action = std::move(on_cancel_);
    close();
    if (action) action();
}

void ConfirmBox::arrange() {
    const engine::Vec2 view = size();
    const float k = DeathScreen::scale_for(view.y);
    const float w = panel_width(view) * k, h = H * k;
    const engine::Rect p{(view.x - w) / 2, (view.y - h) / 2, w, h};
    shade_->set_rect({{0, 0}, view});
    panel_->set_rect(p);
    const float pad = 20 * k;
    title_->font_size_override = int(18 * k);
    title_->set_rect({p.x + pad, p.y + 16 * k, w - 2 * pad, 28 * k});
    // The 60 is a pad of 20 at each edge and a gap of 20 between the buttons: a panel 420 wide
    // gives two buttons of 180.
    const float bw = (panel_width(view) - 60) / 2 * k, bh = BUTTON_H * k;
    const float by = p.y + h - pad - bh;
    body_->font_size_override = int(13 * k);
    const float body_top = p.y + 54 * k;
    // The body gets what is left between title and buttons, 12 units short of them. At scale 1 the
    // buttons start 242 below the panel's top, so the body is 242 - 12 - 54 = 176 high.
    body_->set_rect({p.x + pad, body_top, w - 2 * pad, std::max(0.f, by - 12 * k - body_top)});
    for (engine::Button* b : {yes_, no_}) {
        b->font_size_override = int(16 * k);
        b->custom_minimum_size = {bw, bh};
    }
    yes_->set_rect({p.x + pad, by, bw, bh});
    no_->set_rect({p.x + w - pad - bw, by, bw, bh});
}

}  // namespace tavri
