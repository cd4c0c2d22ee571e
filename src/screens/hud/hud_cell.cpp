/*
 * Shows one cell with a background, a silhouette, an icon and a count, and turns pointer input
 * into signals. A left press records the time and the pressed look; the release inside the cell
 * clicks and emits tapped with the time held, while a right press emits at once. Changes of
 * selection, press or silhouette names go through refresh_look(), which picks the textures again
 * from the current state.
 */
#include "screens/hud/hud_cell.hpp"

#include <cmath>

#include "core/assets.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/clock.hpp"

namespace tavri {

using engine::InputEvent;
using Stretch = engine::TextureRect::Stretch;

HudCell::HudCell(std::string sil, std::string sil_pressed)
    : now_ms([] { return engine::engine_msec(); }), sil_idle_(std::move(sil)), sil_pressed_(std::move(sil_pressed)) {
    // The cell itself takes the pointer and its four children ignore it, so a press on the icon or
    // the count still reaches gui_input().
    mouse_filter = MouseFilter::stop;
    background_ = add<engine::NinePatchPanel>(Assets::instance().ui(IDLE_BG), engine::Margins{5, 5, 5, 5});
    background_->mouse_filter = MouseFilter::ignore;
    silhouette_ = add<engine::TextureRect>(nullptr, Stretch::keep_aspect_centered);
    silhouette_->mouse_filter = MouseFilter::ignore;
    icon_ = add<engine::TextureRect>(nullptr, Stretch::keep_aspect_centered);
    icon_->mouse_filter = MouseFilter::ignore;
    auto c = UI::label("", 9, {1, 1, 1, 1});
    c->outline_override = 3;
    c->h_align = engine::HAlign::right;
    c->mouse_filter = MouseFilter::ignore;
    count_ = add_child(std::move(c));
    refresh_look();
}

void HudCell::set_selected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    refresh_look();
}

void HudCell::set_icon(engine::TextureRef icon, float alpha) {
    icon_->texture = std::move(icon);
    icon_->modulate.a = alpha;
}

// A single item shows no number: 0 and 1 give an empty text, 12 gives "12".
void HudCell::set_count(int64_t n) { count_->set_text(n > 1 ? std::to_string(n) : ""); }

void HudCell::show_silhouette(bool on) {
    sil_on_ = on;
    // The wish is kept in sil_on_ even without a texture, so a silhouette set later appears by
    // itself through refresh_look().
    silhouette_->visible = on && silhouette_->texture;
}

void HudCell::set_silhouette(const std::string& idle, const std::string& pressed) {
    sil_idle_ = idle;
    sil_pressed_ = pressed;
    refresh_look();
}

void HudCell::refresh_look() {
    Assets& a = Assets::instance();
    // Selection and press share the active background, but only a press changes the silhouette,
    // and without a pressed picture the idle one stays.
    background_->texture = a.ui(pressed_ || selected_ ? ACTIVE_BG : IDLE_BG);
    const std::string& sil = pressed_ && !sil_pressed_.empty() ? sil_pressed_ : sil_idle_;
    silhouette_->texture = sil.empty() ? nullptr : a.ui(sil);
    silhouette_->visible = sil_on_ && silhouette_->texture;
}

bool HudCell::gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    if (e.type == T::pointer_down) {
        if (e.button == engine::MouseButton::right) {
            right_pressed.emit();
            return true;
        }
        if (e.button != engine::MouseButton::left) return false;
        pressed_ = true;
        down_ms = now_ms();
        refresh_look();
        return true;
    }
    if (e.type == T::pointer_up || e.type == T::pointer_cancel) {
        // The release of another button is consumed without touching the left press that may still
        // be under way.
        if (e.button != engine::MouseButton::left && e.type == T::pointer_up) return true;
        const bool was = pressed_;
        pressed_ = false;
        refresh_look();
        // The pressed look is already undone here, so a cancelled press, or a release that had no
        // press on this cell, ends without a tap.
        if (!was || e.type == T::pointer_cancel) return true;
        const engine::Rect local{{0, 0}, size()};
        // Sliding off the cell before letting go calls the tap off.
        if (local.contains(e.pos)) {
            // Pressed at 1000 and released at 1350 gives 350; a negative press time counts as no
            // hold.
            const int64_t held = down_ms >= 0 ? now_ms() - down_ms : 0;
            Sound::instance().click();
            tapped.emit(held);
        }
        return true;
    }
    return e.type == T::pointer_move || e.type == T::long_press;
}

// The silhouette and icon grow with the cell's width: at width S they measure 49 and 44, at twice
// that 98 and 88.
void HudCell::arrange() {
    const float s = size().x;
    background_->set_rect({{0, 0}, size()});
    const float sil = s * 49 / S, ic = s * 44 / S;
    silhouette_->set_rect({(s - sil) / 2, (size().y - sil) / 2, sil, sil});
    icon_->set_rect({(s - ic) / 2, (size().y - ic) / 2, ic, ic});
    // As tall as its outlined digits, centred where the corner's count sits.
    const float h = count_->minimum_size().y;
    // With a width of 60 and digits 12 high, the top is 60 - 9 - 6 = 45, which centres them at 51.
    // Rounding keeps the top on a whole unit, and the box ends 4 short of the right edge.
    count_->set_rect({0, std::round(s - 9 - h / 2), s - 4, h});
}

}  // namespace tavri
