/*
 * Draws a toggle button as a square box at the left edge with its text beside it, and tells layout
 * how much room that takes. Size, text place and drawing each work out the same arrangement
 * separately: the box, a gap of 6, then the text centred vertically. A change to one has to be
 * made in the others, or the reported text place no longer matches the picture.
 */
#include "engine/ui/check_box.hpp"

#include "engine/gfx/font_library.hpp"

namespace engine {

CheckBox::CheckBox(std::string t) : Button(std::move(t)) {
    toggle_mode = true;
    style_prefix = "check";
}

Vec2 CheckBox::content_minimum_size() const {
    Vec2 ts = text.empty() ? Vec2{} : fonts().measure(text_style().font, text, text_style().outline);
    // A default box of 20 with text measuring 50 by 16 gives 76 by 20; without text the gap still
    // counts, giving 26 by 20.
    return {box_size + 6 + ts.x, std::max(box_size, ts.y)};
}

std::optional<Control::TextPlace> CheckBox::text_place() const {
    if (text.empty()) return std::nullopt;
    const TextStyle ts = text_style();
    const Vec2 sz = fonts().measure(ts.font, text, ts.outline);
    const float x = box_size + 6;
    return TextPlace{{x, 0, size().x - x, size().y}, {x, size().y / 2 - sz.y / 2, sz.x, sz.y}};
}

void CheckBox::draw(Canvas& canvas) {
    Rect r = global_rect();
    // Rounding puts the box's top on a whole unit: at y 0 and height 25, 2.5 becomes 3.
    Rect box{r.x, std::round(r.center().y - box_size / 2), box_size, box_size};
    Color mod = modulate_in_tree();
    Color border = state() == State::hover ? Color{1, 1, 0.8f, 1} : Color{0.75f, 0.75f, 0.8f, 1};
    if (StyleRef st = style("check.box")) st->draw(canvas, box, mod);
    else canvas.rounded_box(box, 3, Color{0.08f, 0.08f, 0.1f, 1} * mod, border * mod, 2);
    if (is_pressed()) {
        Color c = color("check", {0.95f, 0.8f, 0.3f, 1}) * mod;
        if (disabled) c = c * Color{0.6f, 0.6f, 0.6f, 1};
        float s = box_size;
        canvas.line({box.x + s * 0.22f, box.y + s * 0.52f}, {box.x + s * 0.42f, box.y + s * 0.72f}, c, s * 0.14f);
        canvas.line({box.x + s * 0.42f, box.y + s * 0.72f}, {box.x + s * 0.8f, box.y + s * 0.28f}, c, s * 0.14f);
    }
    if (has_focus()) canvas.outline_rect(box.grow(2), color("check", {0.95f, 0.8f, 0.3f, 1}), 1);
    if (!text.empty()) {
        TextStyle ts = text_style();
        // The label reads like plain text; only a disabled box greys it.
        Color base = color("font_color", theme().font_color);
        ts.color = disabled ? color("font_disabled", base) : base;
        Vec2 sz = fonts().measure(ts.font, text, ts.outline);
        TextPainter::line(canvas, fonts(), ts, text, {box.end().x + 6, r.center().y - sz.y / 2}, mod);
    }
}

}  // namespace engine
