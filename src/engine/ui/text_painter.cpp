#include "engine/ui/text_painter.hpp"

#include <algorithm>

#include "engine/gfx/font_library.hpp"

namespace engine {

Vec2 TextPainter::line(Canvas& canvas, FontLibrary& fonts, const TextStyle& s, std::string_view text, Vec2 pos,
                       Color modulate) {
    TextureRef t = fonts.render(s.font, text, s.color, s.outline, s.outline_color);
    if (!t) return {0, fonts.line_height(s.font) + 2.f * float(s.outline)};
    DrawOptions o;
    o.modulate = modulate;
    o.filter = s.filter;
    // Whole pixels keep glyphs sharp.
    canvas.draw(t, {std::round(pos.x), std::round(pos.y)}, o);
    return t->size();
}

Vec2 TextPainter::block_size(FontLibrary& fonts, const TextStyle& s, const std::vector<std::string>& lines) {
    float w = 0;
    for (const auto& l : lines) w = std::max(w, fonts.measure(s.font, l, s.outline).x);
    float lh = fonts.line_height(s.font);
    float h = lines.empty() ? 0 : lh * float(lines.size()) + 2.f * float(s.outline);
    return {w, h};
}

void TextPainter::block(Canvas& canvas, FontLibrary& fonts, const TextStyle& s, const std::vector<std::string>& lines,
                        const Rect& box, HAlign h, VAlign v, long max_chars, Color modulate) {
    float lh = fonts.line_height(s.font);
    float total = lh * float(lines.size()) + 2.f * float(s.outline);
    float y = v == VAlign::top ? box.y : v == VAlign::center ? box.y + (box.h - total) / 2 : box.y + box.h - total;
    long left = max_chars;
    for (const auto& l : lines) {
        std::string_view shown = l;
        if (left >= 0) {
            shown = utf8::prefix(l, size_t(left));
            left = std::max(0L, left - long(utf8::char_count(l)));
        }
        float w = fonts.measure(s.font, l, s.outline).x;  // the full line keeps its place while typing
        float x = h == HAlign::left ? box.x : h == HAlign::center ? box.x + (box.w - w) / 2 : box.x + box.w - w;
        if (!shown.empty()) line(canvas, fonts, s, shown, {x, y}, modulate);
        y += lh;
    }
}

}  // namespace engine
