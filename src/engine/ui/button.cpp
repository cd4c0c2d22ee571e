/*
 * Measures and draws an icon and a text on the style for the button's current state.
 * content_minimum_size(), text_place() and draw() each work out the widths of icon, gap and text
 * for themselves, so a change to the layout has to be made in all three. The style and text colour
 * are looked up from state() at each call, so nothing has to be refreshed when the state changes.
 */
#include "engine/ui/button.hpp"

#include "engine/gfx/font_library.hpp"

namespace engine {

Button::Button(std::string t, TextureRef i) : text(std::move(t)), icon(std::move(i)) {}

StyleRef Button::current_style() const {
    // Indexed by State, so the order must match the enum: hover is 1 and gives ".hover".
    const char* names[] = {".normal", ".hover", ".pressed", ".disabled"};
    StyleRef s = style(style_prefix + names[int(state())]);
    // A state without a style of its own uses the normal one. That may be missing too, so callers
    // test the result before using it.
    return s ? s : style(style_prefix + ".normal");
}

TextStyle Button::text_style() const {
    const Theme& th = theme();
    TextStyle s;
    s.font = font();
    Color base = color("font_color", th.font_color);
    switch (state()) {
    case State::hover: s.color = color("font_hover", base); break;
    case State::pressed: s.color = color("font_pressed", base); break;
    case State::disabled: s.color = color("font_disabled", base); break;
    default: s.color = base; break;
    }
    s.outline = th.outline;
    s.outline_color = color("font_outline_color", th.outline_color);
    return s;
}

Vec2 Button::icon_draw_size() const {
    if (!icon) return {0, 0};
    // The width alone decides: with x at 0 the icon's own size is used, whatever y holds.
    return icon_size.x > 0 ? icon_size : icon->size();
}

Vec2 Button::content_minimum_size() const {
    StyleRef st = current_style();
    Vec2 m = st ? st->minimum_size() : Vec2{};
    Vec2 ts = text.empty() ? Vec2{} : fonts().measure(text_style().font, text, text_style().outline);
    Vec2 is = icon_draw_size();
    float gap = (!text.empty() && icon) ? 4.f : 0.f;
    return {m.x + ts.x + is.x + gap, m.y + std::max(ts.y, is.y)};
}

Rect Button::content_rect(const Rect& r) const {
    StyleRef st = current_style();
    return st ? st->content_rect(r) : r;
}

std::optional<Control::TextPlace> Button::text_place() const {
    if (text.empty()) return std::nullopt;
    // The rect starts at 0, 0, so the place returned is in the button's own coordinates, while
    // draw() works from the global rect.
    const Rect inner = content_rect({0, 0, size().x, size().y});
    const TextStyle ts = text_style();
    const Vec2 tsz = fonts().measure(ts.font, text, ts.outline);
    const Vec2 isz = icon_draw_size();
    const float gap = icon ? 4.f : 0.f;
    const float w = tsz.x + isz.x + gap;
    float x = h_align == HAlign::left ? inner.x : h_align == HAlign::right ? inner.end().x - w : inner.center().x - w / 2;
    if (icon) x += isz.x + gap;
    return TextPlace{inner, {x, inner.center().y - tsz.y / 2, tsz.x, tsz.y}};
}

void Button::draw(Canvas& canvas) {
    Rect r = global_rect();
    Color mod = modulate_in_tree();
    if (StyleRef st = current_style()) st->draw(canvas, r, mod);
    Rect inner = content_rect(r);
    // Shifts the icon and text only; the style has already been drawn at r.
    if (state() == State::pressed) inner.y += press_offset;
    TextStyle ts = text_style();
    Vec2 tsz = text.empty() ? Vec2{} : fonts().measure(ts.font, text, ts.outline);
    Vec2 isz = icon_draw_size();
    float gap = (!text.empty() && icon) ? 4.f : 0.f;
    float w = tsz.x + isz.x + gap;
    // With inner 100 wide from x = 10, a 16-pixel icon, the gap and 40 pixels of text make w = 60.
    // Centred, x is 60 - 30 = 30 and the text starts at 50.
    float x = h_align == HAlign::left ? inner.x : h_align == HAlign::right ? inner.end().x - w : inner.center().x - w / 2;
    if (icon) {
        DrawOptions o;
        // The icon has no colour per state as the text has, so a disabled button shows it at half
        // opacity.
        o.modulate = disabled ? mod * Color{1, 1, 1, 0.5f} : mod;
        canvas.draw_rect(icon, {std::round(x), std::round(inner.center().y - isz.y / 2), isz.x, isz.y}, o);
        x += isz.x + gap;
    }
    if (!text.empty()) TextPainter::line(canvas, fonts(), ts, text, {x, inner.center().y - tsz.y / 2}, mod);
    if (has_focus())
        if (StyleRef f = style(style_prefix + ".focus")) f->draw(canvas, r, mod);
}

}  // namespace engine
