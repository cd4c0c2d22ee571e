/*
 * Computes the fades from two clocks: age_ runs from the start, out_ exists only once fade_out was
 * called. advance moves both and sets the label opacities, while draw asks shade_alpha for the
 * shade. Fade-in and fade-out are multiplied, so leaving halfway through the fade-in starts from
 * the current opacity without a jump.
 */
#include "world/death_screen.hpp"

#include <algorithm>
#include <vector>

#include "core/ui.hpp"
#include "world/confirm_box.hpp"

namespace tavri {

namespace {

float ramp(double t, double start, double length) { return float(std::clamp((t - start) / length, 0.0, 1.0)); }

}  // namespace

// A view 500 high has scale 1; below 400 it stays at 0.8 and above 1500 at 3.
float DeathScreen::scale_for(float view_height) { return std::clamp(view_height / 500.f, 0.8f, 3.0f); }

DeathScreen* DeathScreen::open(engine::Control& host) {
    auto* s = host.add<DeathScreen>();
    s->set_anchors_preset(Preset::full_rect);
    s->set_rect({{0, 0}, host.size()});
    // Confirm boxes stay above the death screen.
    std::vector<engine::Control*> boxes;
    // Collected first, because move_to_front may reorder the very list this loop walks.
    for (const auto& c : host.children())
        if (dynamic_cast<ConfirmBox*>(c.get())) boxes.push_back(c.get());
    for (auto* b : boxes) b->move_to_front();
    return s;
}

DeathScreen::DeathScreen() {
    name = "DeathScreen";
    mouse_filter = MouseFilter::stop;
    title_ = add_child(UI::label("You Are Die", 40, {0.9f, 0.12f, 0.1f, 1}));
    line_ = add_child(UI::label("Kamu akan bangkit kembali di titik respawn...", 14));
    for (engine::Label* l : {title_, line_}) {
        l->h_align = engine::HAlign::center;
        l->modulate.a = 0;
    }
}

// A second call leaves a running fade-out where it is instead of restarting it.
void DeathScreen::fade_out() {
    if (!out_) out_ = 0;
}

float DeathScreen::shade_alpha() const {
    const float in = ramp(age_, 0, SHADE_IN);
    const float out = out_ ? 1 - ramp(*out_, 0, FADE_OUT) : 1;
    return SHADE * in * out;
}

bool DeathScreen::advance(double dt) {
    age_ += dt;
    const float out = out_ ? 1 - ramp(*out_, 0, FADE_OUT) : 1;
    // The title fades in from 0.4 to 1.0 seconds, and the line follows from 1.0 to 1.4.
    title_->modulate.a = ramp(age_, TITLE_AT, TITLE_IN) * out;
    line_->modulate.a = ramp(age_, TITLE_AT + TITLE_IN, LINE_IN) * out;
    if (!out_) return true;
    *out_ += dt;
    return *out_ < FADE_OUT;
}

void DeathScreen::arrange() {
    const engine::Vec2 view = size();
    const float k = scale_for(view.y);
    title_->font_size_override = int(40 * k);
    title_->outline_override = int(8 * k);
    line_->font_size_override = int(14 * k);
    line_->outline_override = int(UI::OUTLINE * k);
    const float title_h = title_->minimum_size().y, line_h = line_->minimum_size().y;
    const float top = view.y * 0.4f - title_h / 2;
    title_->set_rect({0, top, view.x, title_h});
    line_->set_rect({0, top + title_h + 6 * k, view.x, line_h});
}

void DeathScreen::draw(engine::Canvas& canvas) { canvas.fill_rect(global_rect(), {0, 0, 0, shade_alpha()}); }

}  // namespace tavri
