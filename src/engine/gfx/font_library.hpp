#pragma once
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/color.hpp"
#include "engine/gfx/font.hpp"
#include "engine/gfx/geometry.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

// Text drawing: opens TrueType faces per (file, size, outline) once, shapes each run
// with the script it is written in (Thai through the shaping engine), takes glyphs a face
// lacks from the fallback faces, and keeps rendered lines in a bounded cache so a label
// drawn every frame costs one texture copy.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Faces tried, in order, for characters the requested face does not have.
    void set_fallbacks(std::vector<std::string> paths);
    const std::vector<std::string>& fallbacks() const { return fallbacks_; }
    // The face used when a Font has an empty path.
    void set_default_path(std::string path) {
        if (path == default_path_) return;
        default_path_ = std::move(path);
        forget_lines();
    }
    const std::string& default_path() const { return default_path_; }
    // Picks the default face and the fallbacks (Thai) from the packaged fonts folder, else
    // from the system's font folders. False when no usable face was found.
    bool use_default_faces(const std::string& package_dir = {});
    // False when no face of the font can be opened.
    bool usable(const Font& font);

    // Size of one line of text (no line breaks inside), outline included.
    Vec2 measure(const Font& font, std::string_view text, int outline = 0);
    float line_height(const Font& font);
    float ascent(const Font& font);
    // One line of text as a texture, cached; nullptr for empty text or no usable face.
    TextureRef render(const Font& font, std::string_view text, Color color, int outline = 0,
                      Color outline_color = {0, 0, 0, 1});
    // Breaks text into lines no wider than width: at spaces, at "\n", and inside a word
    // only when the word alone is too wide (scripts without spaces).
    std::vector<std::string> wrap(const Font& font, std::string_view text, float width, int outline = 0);

    size_t cache_size() const { return cache_.size(); }
    // Changes whenever measures may have changed (other faces chosen).
    uint64_t generation() const { return generation_; }
    size_t cache_capacity = 2048;
    int renders = 0;  // lines actually rasterised (cache misses)

    // The library every widget uses unless told otherwise.
    static FontLibrary& global();

    struct Face;

private:
    struct Run {
        Face* face;
        std::string text;
        bool thai;
    };
    Face* face(const std::string& path, int size, int outline, bool bold);
    void forget_lines();
    std::vector<Run> runs(const Font& font, std::string_view text, int outline);

    std::vector<std::string> fallbacks_;
    std::string default_path_;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
    struct Entry {
        std::string key;
        TextureRef tex;
    };
    std::list<Entry> lru_;
    std::unordered_map<std::string, Vec2> measures_;  // sizes asked for every frame by layout
    std::unordered_map<std::string, std::list<Entry>::iterator> cache_;
};

// UTF-8 helpers shared by text widgets.
namespace utf8 {
// Decodes one code point at i and advances i; invalid bytes give U+FFFD.
char32_t next(std::string_view s, size_t& i);
// Marks drawn on the previous letter (Thai vowels and tones above and below, general
// combining marks): they never stand alone, so counts and breaks skip them.
bool is_combining(char32_t c);
// Number of visible characters (combining marks count with their letter).
size_t char_count(std::string_view s);
// The first n visible characters, with their marks.
std::string_view prefix(std::string_view s, size_t n);
}  // namespace utf8

}  // namespace engine
