/*
 * Fades a dimmed window in and out by one countdown, which process() runs down while it blends the
 * dim's and the window's alpha together. open_frame() puts the frame on the stack and turns the
 * fade, while on_open() and on_close() answer the stack. Closing does not hide the frame: it stays
 * visible until process() ends the fade-out. hide_quietly() and on_close() share quiet_, which
 * leaves out the closing sound and steps.
 */
#include "screens/modal/modal_frame.hpp"
#include "engine/ui/fit_scale.hpp"

#include <cmath>

#include "core/sound.hpp"
#include "core/ui.hpp"

namespace tavri {

ModalFrame::ModalFrame(engine::WindowStack& stack, engine::Vec2 design) : stack_(stack), design_(design) {
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
    dim_ = add<engine::ShadeRect>(engine::Color{0, 0, 0, 0});
    dim_->modal = false;
    dim_->mouse_filter = MouseFilter::ignore;
    dim_->set_anchors_preset(Preset::full_rect);
    window_ = add<engine::Control>();
    window_->mouse_filter = MouseFilter::ignore;
    window_->modulate.a = 0;
    window_->set_size(design_);
    UI::interface_font(*window_);
    auto* panel = window_->add_child(UI::window_frame(design_));
    panel->mouse_filter = MouseFilter::stop;
    title_ = window_->add_child(UI::label("", 15));
    title_->set_position({18, 12});
    close_btn_ = window_->add_child(UI::icon_button("tile_button_close_idle_175", "tile_button_close_active_175",
                                                    {design_.x - 46, 6}, 0.75f));
    close_btn_->pressed.connect(*this, [this] { close(); });
}

void ModalFrame::add_money_label() {
    money_ = window_->add_child(UI::label("", 12, engine::Color{1.f, 0.84f, 0.35f, 1}));
    money_->h_align = engine::HAlign::right;
    money_->mouse_filter = MouseFilter::ignore;
    // The label ends 54 units from the right edge, clear of the close button, which starts at 46.
    money_->set_rect({design_.x - 204, 14, 150, 18});
}

void ModalFrame::play(int sound) {
    if (sound == SOUND_FAILED)
        Sound::instance().play_sfx(Sound::instance().sfx_id("attack_failed_01"));
    else if (sound > 0)
        Sound::instance().play_sfx(sound);
}

// Only stores the values: a fade already running keeps its own, and the next one takes these.
void ModalFrame::set_fades(float dim_alpha, double fade_in, double fade_out) {
    dim_alpha_ = dim_alpha;
    fade_in_ = fade_in;
    fade_out_ = fade_out;
}

engine::OptionButton* ModalFrame::add_filter_list(engine::Control& row, const engine::Rect& r,
                                                  std::function<void(int)> chosen) {
    auto* o = row.add<engine::OptionButton>();
    o->font_size_override = 11;
    o->set_rect(r);
    // `chosen` is called without a check, so it must hold a function.
    o->item_selected.connect(*this, [chosen = std::move(chosen)](int index) {
        Sound::instance().click();
        chosen(index);
    });
    return o;
}

bool ModalFrame::open_frame() {
    if (is_open()) return false;
    quiet_ = false;
    stack_.open(*this);
    // The fade turns at once, not a frame later when the stack shows the window.
    fade_to(dim_alpha_, 1, fade_in_);
    return true;
}

void ModalFrame::hide_quietly() {
    if (!is_open()) return;
    // Set before close() because on_close() reads it. It stays set until the next open_frame(), so
    // listeners of `closed` can still ask hid_quietly().
    quiet_ = true;
    close();
}

void ModalFrame::on_open() {
    dim_->mouse_filter = MouseFilter::stop;
    arrange();
    // After open_frame() the target is already 1 and its fade runs on undisturbed; a frame opened
    // straight on the stack starts fading here.
    if (to_win_ < 1) fade_to(dim_alpha_, 1, fade_in_);
    Sound::instance().play_sfx(SOUND_OPEN);
}

void ModalFrame::on_close() {
    // Shown until the fade ends, but the pointer passes through at once.
    visible = true;
    takes_pointer = false;
    dim_->mouse_filter = MouseFilter::ignore;
    fade_to(0, 0, fade_out_);
    if (quiet_) return;
    Sound::instance().play_sfx(SOUND_CLOSE);
    closing_steps();
}

void ModalFrame::arrange() {
    // A small view shrinks the window rather than cut it.
    window_->scale = engine::fit_scale(design_, size() - engine::Vec2{8, 8});
    const engine::Vec2 at = (size() - design_ * window_->scale) / 2;
    // Floored to whole units: a 440 wide window at scale 1 in an 801 wide view would sit at 180.5
    // and is put at 180.
    window_->set_position({std::floor(at.x), std::floor(at.y)});
}

void ModalFrame::fade_to(float dim, float win, double seconds) {
    // Starting from the alphas shown now avoids a jump: reopened at a window alpha of 0.4, it
    // climbs from 0.4.
    from_dim_ = dim_->fill.a;
    from_win_ = window_->modulate.a;
    to_dim_ = dim;
    to_win_ = win;
    fade_time_ = seconds;
    fade_left_ = seconds;
}

void ModalFrame::process(double dt) {
    if (fade_left_ <= 0) return;
    fade_left_ = std::max(0.0, fade_left_ - dt);
    // The share of the fade that is done: with 0.05 of 0.2 seconds left k is 0.75, so a fade from
    // 1 to 0 stands at 0.25.
    const float k = fade_time_ > 0 ? static_cast<float>(1 - fade_left_ / fade_time_) : 1.f;
    dim_->fill.a = from_dim_ + (to_dim_ - from_dim_) * k;
    window_->modulate.a = from_win_ + (to_win_ - from_win_) * k;
    if (fade_left_ <= 0 && to_win_ <= 0 && !is_open()) visible = false;
}

}  // namespace tavri
