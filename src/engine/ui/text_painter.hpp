#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font.hpp"

namespace engine {

class FontLibrary;

enum class HAlign { left, center, right };
enum class VAlign { top, center, bottom };

// How a piece of text looks.
struct TextStyle {
    Font font;
    Color color{1, 1, 1, 1};
    int outline = 0;
    Color outline_color{0, 0, 0, 1};
    // Linear for text drawn inside the scaled world (names over heads), else crisp.
    Filter filter = Filter::nearest;
};

// Draws lines of text through the font library's cache, placed inside a box by alignment.
class TextPainter {
public:
    // One line with its top-left (outline included) at pos; returns its size.
    static Vec2 line(Canvas& canvas, FontLibrary& fonts, const TextStyle& s, std::string_view text, Vec2 pos,
                     Color modulate = {1, 1, 1, 1});
    // Lines stacked and aligned inside box; at most max_chars visible characters (-1 all).
    static void block(Canvas& canvas, FontLibrary& fonts, const TextStyle& s, const std::vector<std::string>& lines,
                      const Rect& box, HAlign h, VAlign v, long max_chars = -1, Color modulate = {1, 1, 1, 1});
    static Vec2 block_size(FontLibrary& fonts, const TextStyle& s, const std::vector<std::string>& lines);
    // The text cut at its line breaks; no break gives one line.
    static std::vector<std::string> split_lines(std::string_view text);
    // The face a line is rasterised with under a transform of scale k.
    static Font screen_font(const Font& f, float k);
    // The width a line takes once drawn under scale k, in the units before scaling: glyphs
    // hinted at the larger size are not exactly k times as wide.
    static float drawn_width(FontLibrary& fonts, const Font& f, std::string_view text, float k);
};

}  // namespace engine
