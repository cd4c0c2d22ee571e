/*
 * Measures, places and draws a block of text. text_style gathers the font, colours and outline,
 * and measured turns them into lines and a size, which the layout, the text placement and the
 * drawing all share. Because that result is cached, any new input that affects line breaks or size
 * must also join the cache's comparison.
 */
#include "engine/ui/label.hpp"

#include "engine/gfx/font_library.hpp"

namespace engine {

Label::Label(std::string text) : text_(std::move(text)) { mouse_filter = MouseFilter::ignore; }

size_t Label::total_characters() const { return utf8::char_count(text_); }

TextStyle Label::text_style() const {
    const Theme& th = theme();
    TextStyle s;
    s.font = font();
    s.color = color("font_color", th.font_color);
    // An override of 0 turns the outline off; only a negative one falls back to the theme.
    s.outline = outline_override >= 0 ? outline_override : th.outline;
    s.outline_color = color("font_outline_color", th.outline_color);
    s.filter = text_filter;
    return s;
}

// The returned reference points into the one cache slot, so a later call with other inputs
// overwrites what it shows. Colours are not compared, since a change of colour alone keeps the
// stored lines.
const Label::Measured& Label::measured(const TextStyle& s) const {
    FontLibrary& lib = fonts();
    // Before the first layout the width is 0, and the text is then measured unwrapped instead of
    // being wrapped to nothing.
    const float width = autowrap && size().x > 0 ? size().x : -1;
    Measured& m = measured_;
    if (m.library == &lib && m.generation == lib.generation() && m.text == text_ && m.font == s.font &&
        m.outline == s.outline && m.width == width)
        return m;
    m.library = &lib, m.generation = lib.generation(), m.text = text_, m.font = s.font, m.outline = s.outline;
    m.width = width;
    m.lines.clear();
    if (width >= 0) {
        m.lines = lib.wrap(s.font, text_, width, s.outline);
    } else {
        m.lines = TextPainter::split_lines(text_);
    }
    m.size = TextPainter::block_size(lib, s, m.lines);
    return m;
}

std::vector<std::string> Label::lines() const { return measured(text_style()).lines; }

Vec2 Label::content_minimum_size() const {
    // The height of wrapped text comes from the current width, so it can change once the layout
    // has set a new one.
    Vec2 s = measured(text_style()).size;
    if (autowrap) s.x = 0;  // wraps to whatever width it is given
    if (clip_text) s.x = 0;
    return s;
}

std::optional<Control::TextPlace> Label::text_place() const {
    if (text_.empty()) return std::nullopt;
    const Vec2 box = size();
    const Vec2 t = measured(text_style()).size;
    // Text larger than its box gets a negative offset when centred: 120 in a box of 100 starts at
    // -10. Nothing is limited here, so a caller can see the overflow.
    const float x = h_align == HAlign::left ? 0 : h_align == HAlign::center ? (box.x - t.x) / 2 : box.x - t.x;
    const float y = v_align == VAlign::top ? 0 : v_align == VAlign::center ? (box.y - t.y) / 2 : box.y - t.y;
    return TextPlace{{0, 0, box.x, box.y}, {x, y, t.x, t.y}};
}

void Label::draw(Canvas& canvas) {
    Rect r = global_rect();
    if (clip_text) canvas.push_clip(r);
    const TextStyle s = text_style();
    TextPainter::block(canvas, fonts(), s, measured(s).lines, r, h_align, v_align, visible_characters,
                       modulate_in_tree());
    if (clip_text) canvas.pop_clip();
}

}  // namespace engine
