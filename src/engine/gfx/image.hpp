#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/color.hpp"

namespace engine {

// One RGBA pixel, 8 bits per channel (straight alpha).
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Pixel&) const = default;
    Color color() const { return rgba8(r, g, b, a); }
    static Pixel from(const Color& c) {
        return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    }
};

// A picture in memory: RGBA pixels the CPU can read and write, loaded from or saved to
// PNG. Textures are made from it; recolouring works on it.
class Image {
public:
    Image() = default;
    Image(int width, int height, Pixel fill = {});

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ <= 0 || h_ <= 0; }
    // Out-of-range reads give a transparent pixel; out-of-range writes are ignored.
    Pixel get(int x, int y) const;
    void set(int x, int y, Pixel p);
    Pixel* row(int y) { return pixels_.data() + size_t(y) * size_t(w_); }
    const Pixel* row(int y) const { return pixels_.data() + size_t(y) * size_t(w_); }
    const Pixel* data() const { return pixels_.data(); }
    Pixel* data() { return pixels_.data(); }
    void fill(Pixel p);
    // A copy of the part inside (x, y, w, h), clipped to the picture.
    Image crop(int x, int y, int w, int h) const;
    // Copies src onto this picture at (x, y) with alpha blending.
    void blit(const Image& src, int x, int y);

    static std::optional<Image> load_png(const std::string& path);
    // Decodes PNG (or any format the image library knows) from bytes in memory.
    static std::optional<Image> decode(const void* bytes, size_t size);
    bool save_png(const std::string& path) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace engine
