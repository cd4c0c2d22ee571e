/*
 * Picks the picture for the button's state and draws it stretched or centred, with the focus
 * picture on top.
 */
#include "engine/ui/texture_button.hpp"

namespace engine {

TextureRef TextureButton::current_texture() const {
    TextureRef t;
    switch (state()) {
    case State::hover: t = hover; break;
    case State::pressed: t = pressed_texture; break;
    case State::disabled: t = disabled_texture; break;
    default: break;
    }
    return t ? t : normal;
}

Vec2 TextureButton::content_minimum_size() const {
    // A stretched picture takes whatever size the control has, so it asks for none.
    if (stretch || !normal) return {0, 0};
    return normal->size();
}

void TextureButton::draw(Canvas& canvas) {
    Rect r = global_rect();
    DrawOptions o;
    o.modulate = modulate_in_tree();
    // Without a disabled picture the normal one stands in, so it is darkened and faded to look
    // different.
    if (state() == State::disabled && !disabled_texture) o.modulate = o.modulate * Color{0.6f, 0.6f, 0.6f, 0.8f};
    auto put = [&](const TextureRef& t) {
        if (!t) return;
        if (stretch) canvas.draw_rect(t, r, o);
        else canvas.draw(t, {std::round(r.center().x - t->width() / 2.f), std::round(r.center().y - t->height() / 2.f)}, o);
    };
    put(current_texture());
    if (has_focus()) put(focused);
}

}  // namespace engine
