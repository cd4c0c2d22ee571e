#pragma once
#include <string>

namespace engine {

// Which face to draw text with: a TrueType file at a pixel size, optionally bold
// (synthesised, so it works for every script). Glyphs the file lacks come from the
// fallback faces of the font library.
struct Font {
    std::string path;
    int size = 16;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

}  // namespace engine
