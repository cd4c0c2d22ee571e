/*
 * Measures text and draws it line by line. block() places each line in a box and hands it to
 * line(), which asks the font library for a texture and draws that at a whole screen pixel. Under
 * a scaled canvas the glyphs are rendered at their screen size and the result is divided back into
 * unscaled units.
 */
#include "engine/ui/text_painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gfx/font_library.hpp"

namespace engine {

namespace {
// Scales within 0.001 of 1 count as unscaled, and so do zero and negative ones, which keeps the
// divisions by k below away from zero.
bool is_scaled(float k) { return k > 0 && std::abs(k - 1.f) > 1e-3f; }
}  // namespace

Font TextPainter::screen_font(const Font& f, float k) {
    Font out = f;
    // Size 16 at scale 1.5 becomes 24; a tiny scale still leaves size 1.
    if (is_scaled(k)) out.size = std::max(1, int(std::lround(float(f.size) * k)));
    return out;
}

float TextPainter::drawn_width(FontLibrary& fonts, const Font& f, std::string_view text, float k) {
    const float w = fonts.measure(screen_font(f, k), text).x;
    return is_scaled(k) ? w / k : w;
}

Vec2 TextPainter::line(Canvas& canvas, FontLibrary& fonts, const TextStyle& s, std::string_view text, Vec2 pos,
                       Color modulate) {
    // Under a scaled transform (the head-up layer at 1.5) the text is rasterised at the
    // size it will have on screen, so it stays sharp instead of being stretched.
    float k = canvas.transform().scale;
    bool scaled = is_scaled(k);
    Font f = screen_font(s.font, k);
    int outline = scaled ? int(std::lround(float(s.outline) * k)) : s.outline;
    TextureRef t = fonts.render(f, text, s.color, outline, s.outline_color);
    // With no texture the line has no width but still reports its full height.
    if (!t) return {0, fonts.line_height(s.font) + 2.f * float(s.outline)};
    DrawOptions o;
    o.modulate = modulate;
    o.filter = scaled ? Filter::linear : s.filter;
    Vec2 size = scaled ? t->size() / k : t->size();
    // Whole screen pixels keep glyphs sharp.
    Vec2 at = canvas.transform().apply(pos);
    at = {std::round(at.x), std::round(at.y)};
    // The position was rounded in screen space, so it goes back through the inverse because
    // draw_rect applies the transform again.
    canvas.draw_rect(t, {canvas.transform().inverse(at), size}, o);
    return size;
}

Vec2 TextPainter::block_size(FontLibrary& fonts, const TextStyle& s, const std::vector<std::string>& lines) {
    float w = 0;
    for (const auto& l : lines) w = std::max(w, fonts.measure(s.font, l, s.outline).x);
    float lh = fonts.line_height(s.font);
    // The outline adds to the block once above and once below, not per line.
    float h = lines.empty() ? 0 : lh * float(lines.size()) + 2.f * float(s.outline);
    return {w, h};
}

std::vector<std::string> TextPainter::split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        // Text ending in a break yields a last empty line, and empty text yields one empty line.
        lines.emplace_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) return lines;
        start = nl + 1;
    }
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
            // The budget runs across lines: with 5 left, "abcd" shows whole and leaves 1, so "efg"
            // shows "e". Staying at 0 matters, as a negative count means no limit.
            left = std::max(0L, left - long(utf8::char_count(l)));
        }
        float w = fonts.measure(s.font, l, s.outline).x;  // the full line keeps its place while typing
        float x = h == HAlign::left ? box.x : h == HAlign::center ? box.x + (box.w - w) / 2 : box.x + box.w - w;
        if (!shown.empty()) line(canvas, fonts, s, shown, {x, y}, modulate);
        y += lh;
    }
}

}  // namespace engine
