/*
 * Turns UTF-8 text into sizes, wrapped lines and textures. Text is split into runs, each with one
 * face and one script; measure adds up the runs' widths, render draws the runs side by side at
 * those same widths, and wrap breaks lines by asking measure. Faces stay open for the library's
 * life. Sizes and textures are cached under keys that hold the font's own path but neither the
 * default path nor the fallbacks, so a change to either has to go through forget_lines.
 */
#include "engine/gfx/font_library.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/gfx/surface_image.hpp"

namespace engine {

// Owns one opened TrueType handle. A null font records a file that failed to open.
struct FontLibrary::Face {
    TTF_Font* font = nullptr;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

namespace utf8 {

// Needs i < s.size(). The lead byte gives the length and its low bits, then each following byte
// adds six bits: E0 B8 81 gives 0, 0x38, then 0xE01.
char32_t next(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = byte(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A bad or cut-off sequence advances by one byte only, so callers' loops always move on and a
    // good character right after it is still found. E0 B8 at the end of the text gives U+FFFD
    // twice.
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        uint8_t cc = byte(i + size_t(k));
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(len);
    return cp;
}

// The Thai vowels U+0E32 and U+0E33 fall outside these ranges and so count as characters of their
// own.
bool is_combining(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x0300 && c <= 0x036F);
}

size_t char_count(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();)
        if (!is_combining(next(s, i))) ++n;
    return n;
}

// Stops at the letter after the nth, not at the nth itself, so trailing marks are kept: for a
// letter with two marks and then another letter, three bytes each, n = 1 gives 9 bytes.
std::string_view prefix(std::string_view s, size_t n) {
    size_t i = 0, seen = 0;
    while (i < s.size()) {
        size_t at = i;
        char32_t c = next(s, i);
        if (!is_combining(c)) {
            if (seen == n) return s.substr(0, at);
            ++seen;
        }
    }
    return s;
}

}  // namespace utf8

namespace {
bool is_thai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

Image surface_to_image(SDL_Surface* s) { return image_from_surface(s).value_or(Image()); }
}  // namespace

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) TTF_Init();
}

FontLibrary::~FontLibrary() {
    cache_.clear();
    lru_.clear();
    faces_.clear();
}

FontLibrary& FontLibrary::global() {
    static FontLibrary lib;
    return lib;
}

// Lines cached for an empty path or with fallback glyphs would go on showing the old faces. Opened
// faces stay, being keyed by their real path.
void FontLibrary::forget_lines() {
    ++generation_;
    measures_.clear();
    cache_.clear();
    lru_.clear();
}

void FontLibrary::set_fallbacks(std::vector<std::string> paths) {
    if (paths == fallbacks_) return;
    fallbacks_ = std::move(paths);
    forget_lines();
}

// Failed opens are stored too, so a missing file is tried and logged once per key instead of on
// every frame. The pointer stays valid as long as the library, which never drops a face while
// running.
FontLibrary::Face* FontLibrary::face(const std::string& path, int size, int outline, bool bold) {
    std::string key = path + '|' + std::to_string(size) + '|' + std::to_string(outline) + (bold ? "|b" : "|");
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second->font ? it->second.get() : nullptr;
    auto f = std::make_unique<Face>();
    f->font = TTF_OpenFont(path.c_str(), std::clamp(size, 1, 512));
    if (!f->font) {
        log_warning("font: cannot open " + path);
    } else {
        TTF_SetFontHinting(f->font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f->font, outline);
        if (bold) TTF_SetFontStyle(f->font, TTF_STYLE_BOLD);
    }
    Face* out = f->font ? f.get() : nullptr;
    faces_[key] = std::move(f);
    return out;
}

bool FontLibrary::use_default_faces(const std::string& package_dir) {
    auto exists = [](const std::string& p) {
        std::FILE* f = std::fopen(p.c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    };
    std::vector<std::string> dirs;
    if (!package_dir.empty()) dirs.push_back(package_dir + "/assets/fonts/");
    const std::vector<std::string> latin = {"ui_default.ttf", "DejaVuSans.ttf", "NotoSans-Regular.ttf"};
    const std::vector<std::string> thai = {"ui_thai.ttf", "Loma.ttf", "NotoSansThai-Regular.ttf", "Garuda.ttf"};
    const std::vector<std::string> system = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/tlwg/",
                                             "/usr/share/fonts/truetype/noto/", "/usr/share/fonts/opentype/tlwg/"};
    dirs.insert(dirs.end(), system.begin(), system.end());
    // Folders are the outer loop: any listed name in the packaged folder wins over the first name
    // in a system folder.
    auto find = [&](const std::vector<std::string>& names) -> std::string {
        for (const auto& d : dirs)
            for (const auto& n : names)
                if (exists(d + n)) return d + n;
        return {};
    };
    std::string main = find(latin), th = find(thai);
    if (main.empty() && th.empty()) return false;
    // With only a Thai face found, it becomes the default and the fallback list is left empty.
    set_default_path(main.empty() ? th : main);
    std::vector<std::string> fb;
    if (!th.empty() && th != default_path_) fb.push_back(th);
    set_fallbacks(std::move(fb));
    return true;
}

// Tests only the font's own face; render may still draw the text with a fallback or the default
// face when this is false.
bool FontLibrary::usable(const Font& font) {
    return face(font.path.empty() ? default_path_ : font.path, font.size, 0, font.bold) != nullptr;
}

// Tries the font's own face first, then the fallbacks, then the default face, each face once. The
// result is empty only for empty text or when none of them opens.
std::vector<FontLibrary::Run> FontLibrary::runs(const Font& font, std::string_view text, int outline) {
    std::vector<Face*> chain;
    if (Face* f = face(font.path.empty() ? default_path_ : font.path, font.size, outline, font.bold)) chain.push_back(f);
    // A language's own face (Thai) may lack symbols the default face has, such as arrows.
    std::vector<const std::string*> more;
    for (const auto& p : fallbacks_) more.push_back(&p);
    more.push_back(&default_path_);
    for (const std::string* p : more)
        if (Face* f = face(*p, font.size, outline, font.bold); f && std::find(chain.begin(), chain.end(), f) == chain.end())
            chain.push_back(f);
    std::vector<Run> out;
    if (chain.empty()) return out;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        char32_t c = utf8::next(text, i);
        Face* pick = chain.front();
        bool continues = !out.empty() && utf8::is_combining(c);
        if (continues) {
            pick = out.back().face;  // a mark stays with its letter
        } else {
            // When no face has the glyph, pick stays the first face of the chain.
            for (Face* f : chain)
                if (TTF_GlyphIsProvided32(f->font, Uint32(c))) {
                    pick = f;
                    break;
                }
        }
        bool thai = is_thai(c);
        // A space joins the run before it if the face matches, so Thai words with spaces between
        // them can stay one run. Latin text, a space and then a Thai letter give two runs, the
        // space in the first.
        if (!out.empty() && out.back().face == pick && (continues || out.back().thai == thai || c == ' ')) {
            out.back().text.append(text.substr(at, i - at));
        } else {
            out.push_back({pick, std::string(text.substr(at, i - at)), thai});
        }
    }
    return out;
}

float FontLibrary::line_height(const Font& font) {
    Face* f = face(font.path.empty() ? default_path_ : font.path, font.size, 0, font.bold);
    return f ? float(TTF_FontLineSkip(f->font)) : float(font.size);
}

float FontLibrary::ascent(const Font& font) {
    Face* f = face(font.path.empty() ? default_path_ : font.path, font.size, 0, font.bold);
    return f ? float(TTF_FontAscent(f->font)) : float(font.size);
}

namespace {
// Script and direction are settings of the shared face, left over from its last use, so they are
// set again before each run is measured or drawn.
void set_script(TTF_Font* f, bool thai) {
    TTF_SetFontScriptName(f, thai ? "Thai" : "Latn");
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
}
}  // namespace

// The outline is left out of the key and added to the stored size: a 40 by 20 line with outline 2
// gives 44 by 24 from the same entry.
Vec2 FontLibrary::measure(const Font& font, std::string_view text, int outline) {
    std::string key = font.path + '|' + std::to_string(font.size) + (font.bold ? "b|" : "|");
    key.append(text);
    if (auto it = measures_.find(key); it != measures_.end())
        return it->second + Vec2{2.f * float(outline), 2.f * float(outline)};
    float w = 0, h = line_height(font);
    for (const Run& r : runs(font, text, 0)) {
        int rw = 0, rh = 0;
        set_script(r.face->font, r.thai);
        TTF_SizeUTF8(r.face->font, r.text.c_str(), &rw, &rh);
        w += float(rw);
        h = std::max(h, float(rh));
    }
    // Emptied as a whole at the limit; layout fills it again with the sizes it still asks for.
    if (measures_.size() >= 8192) measures_.clear();
    measures_[key] = {w, h};
    return {w + 2.f * float(outline), h + 2.f * float(outline)};
}

TextureRef FontLibrary::render(const Font& font, std::string_view text, Color color, int outline, Color oc) {
    if (text.empty()) return nullptr;
    // Clamped before the key is built, so outlines of 16 and 40 share one cache entry.
    outline = std::clamp(outline, 0, 16);
    // Looked up for every line of every frame: put together without formatting.
    std::string key;
    key.reserve(font.path.size() + 40 + text.size());
    key.append(font.path);
    auto number = [&key](uint32_t v, int base) {
        char b[16];
        key.push_back('|');
        key.append(b, std::to_chars(b, b + sizeof b, v, base).ptr);
    };
    number(uint32_t(font.size), 10), number(font.bold ? 1 : 0, 10), number(uint32_t(outline), 10);
    number(uint32_t(to_byte(color.r) << 24 | to_byte(color.g) << 16 | to_byte(color.b) << 8 | to_byte(color.a)), 16);
    number(uint32_t(to_byte(oc.r) << 24 | to_byte(oc.g) << 16 | to_byte(oc.b) << 8 | to_byte(oc.a)), 16);
    key.push_back('|');
    key.append(text);
    if (auto it = cache_.find(key); it != cache_.end()) {
        // Moving the list node leaves the iterators stored in cache_ valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->tex;
    }
    auto fill_runs = runs(font, text, 0);
    if (fill_runs.empty()) return nullptr;
    std::vector<Run> outline_runs;
    // The outline is a setting of a whole face, so outlined text uses faces of its own. Its runs
    // are paired with the fill runs by index.
    if (outline > 0) outline_runs = runs(font, text, outline);

    SDL_Color fc{to_byte(color.r), to_byte(color.g), to_byte(color.b), 255};
    SDL_Color ocol{to_byte(oc.r), to_byte(oc.g), to_byte(oc.b), 255};
    int max_ascent = 0;
    // Runs of different faces share one baseline: with ascents of 20 and 15, the second is placed
    // 5 rows lower.
    for (const Run& r : fill_runs) max_ascent = std::max(max_ascent, TTF_FontAscent(r.face->font));
    struct Piece {
        Image fill, line;
        int x, y;
    };
    std::vector<Piece> pieces;
    int x = 0, height = 0;
    for (size_t i = 0; i < fill_runs.size(); ++i) {
        const Run& r = fill_runs[i];
        set_script(r.face->font, r.thai);
        Piece p;
        p.fill = surface_to_image(TTF_RenderUTF8_Blended(r.face->font, r.text.c_str(), fc));
        if (outline > 0 && i < outline_runs.size()) {
            set_script(outline_runs[i].face->font, r.thai);
            p.line = surface_to_image(TTF_RenderUTF8_Blended(outline_runs[i].face->font, r.text.c_str(), ocol));
        }
        p.x = x;
        p.y = max_ascent - TTF_FontAscent(r.face->font);
        int adv = 0, hh = 0;
        TTF_SizeUTF8(r.face->font, r.text.c_str(), &adv, &hh);
        // Advances by the same width that measure adds up, so the texture comes out as wide as
        // layout expects.
        x += adv;
        height = std::max(height, p.y + std::max(p.fill.height(), hh));
        pieces.push_back(std::move(p));
    }
    // Text is rasterised at full alpha and scaled here: a pixel of alpha 200 under a colour of
    // alpha 0.5 becomes 100.
    auto fade = [](Image& im, float a) {
        if (a >= 1.f) return;
        for (int yy = 0; yy < im.height(); ++yy)
            for (int xx = 0; xx < im.width(); ++xx) im.row(yy)[xx].a = uint8_t(im.row(yy)[xx].a * std::max(0.f, a));
    };
    for (auto& p : pieces) fade(p.fill, color.a), fade(p.line, oc.a);
    Image img(x + 2 * outline, height + 2 * outline);
    // All outlines go down before any fill, or the outline of one run could cover the letters of
    // the run before it. Fills are shifted by the outline's thickness because outlined glyphs
    // reach that far out on every side.
    for (auto& p : pieces)
        if (!p.line.empty()) img.blit(p.line, p.x, p.y);
    for (auto& p : pieces) img.blit(p.fill, p.x + outline, p.y + outline);
    ++renders;
    TextureRef tex = Texture::from_image(std::move(img));
    // lru_ owns the entries, newest first, and cache_ finds them by key; both must change
    // together.
    lru_.push_front({key, tex});
    cache_[key] = lru_.begin();
    while (cache_.size() > cache_capacity && !lru_.empty()) {
        // The map entry goes first, since its key is read from the list node that pop_back
        // destroys.
        cache_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return tex;
}

// Paragraphs are split at "\n" and filled word by word. Each paragraph gives at least one line, so
// empty text gives one empty line and "a\n" gives two lines.
std::vector<std::string> FontLibrary::wrap(const Font& font, std::string_view text, float width, int outline) {
    std::vector<std::string> lines;
    auto fits = [&](std::string_view s) { return measure(font, s, outline).x <= width; };
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        size_t i = 0;
        // The <= lets an empty paragraph, or the empty word after a trailing space, pass through
        // once.
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // The second test accepts an empty word on an empty line even when the width is too
            // small for anything.
            if (fits(candidate) || (line.empty() && word.empty())) {
                line = std::move(candidate);
            } else {
                if (!line.empty()) lines.push_back(line), line.clear();
                // A word wider than the line is cut between letters.
                std::string_view rest = word;
                while (!rest.empty() && !fits(rest)) {
                    // Binary search for the longest prefix that fits. Starting lo at 1 puts at
                    // least one character on each line, however narrow the width, so the loop
                    // ends.
                    size_t n = utf8::char_count(rest), lo = 1, hi = n;
                    while (lo < hi) {
                        // Rounded up, or lo = mid would repeat forever once hi is lo + 1. With 10
                        // characters of which 6 fit, mid goes 6, 8, 7 and lo ends at 6.
                        size_t mid = (lo + hi + 1) / 2;
                        if (fits(utf8::prefix(rest, mid))) lo = mid;
                        else hi = mid - 1;
                    }
                    std::string_view head = utf8::prefix(rest, lo);
                    lines.emplace_back(head);
                    rest.remove_prefix(head.size());
                }
                // The tail of a cut word stays open, so the next words can join it.
                line = std::string(rest);
            }
            if (sp == std::string_view::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
