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
    s.outline = outline_override >= 0 ? outline_override : th.outline;
    s.outline_color = color("font_outline_color", th.outline_color);
    s.filter = text_filter;
    return s;
}

std::vector<std::string> Label::lines() const {
    TextStyle s = text_style();
    if (autowrap && size().x > 0) return fonts().wrap(s.font, text_, size().x, s.outline);
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text_.find('\n', start);
        out.push_back(text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

Vec2 Label::content_minimum_size() const {
    Vec2 s = TextPainter::block_size(fonts(), text_style(), lines());
    if (autowrap) s.x = 0;  // wraps to whatever width it is given
    if (clip_text) s.x = 0;
    return s;
}

void Label::draw(Canvas& canvas) {
    Rect r = global_rect();
    if (clip_text) canvas.push_clip(r);
    TextPainter::block(canvas, fonts(), text_style(), lines(), r, h_align, v_align, visible_characters,
                       modulate_in_tree());
    if (clip_text) canvas.pop_clip();
}

}  // namespace engine
