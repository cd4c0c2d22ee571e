/*
 * Moves pictures between SDL surfaces and a packed pixel array, and does the CPU pixel work on
 * that array. Both ways of loading, from a file and from memory, end in image_from_surface, which
 * also turns a failed decode into nullopt. Rows follow each other without padding, so row y starts
 * at y * w_.
 */
#include "engine/gfx/image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/gfx/surface_image.hpp"

namespace engine {

// Converts any surface to our byte order and copies it out.
std::optional<Image> image_from_surface(SDL_Surface* s) {
    if (!s) return std::nullopt;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Takes over s: it is freed whether or not the conversion worked.
    SDL_FreeSurface(s);
    if (!conv) return std::nullopt;
    Image img(conv->w, conv->h);
    SDL_LockSurface(conv);
    // A surface's rows may be padded to a pitch wider than w * 4 bytes, so each is copied on its
    // own.
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(img.row(y), static_cast<uint8_t*>(conv->pixels) + size_t(y) * size_t(conv->pitch),
                    size_t(conv->w) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

Image::Image(int width, int height, Pixel fill)
    : w_(std::max(0, width)), h_(std::max(0, height)), pixels_(size_t(w_) * size_t(h_), fill) {}

Pixel Image::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
    return pixels_[size_t(y) * size_t(w_) + size_t(x)];
}

void Image::set(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    pixels_[size_t(y) * size_t(w_) + size_t(x)] = p;
}

void Image::fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

Image Image::crop(int x, int y, int w, int h) const {
    // Both ends are clamped, not the size: on a picture 10 wide, x = -2 with w = 5 gives columns 0
    // to 3.
    int x0 = std::clamp(x, 0, w_), y0 = std::clamp(y, 0, h_);
    int x1 = std::clamp(x + std::max(0, w), 0, w_), y1 = std::clamp(y + std::max(0, h), 0, h_);
    Image out(x1 - x0, y1 - y0);
    for (int yy = y0; yy < y1; ++yy) std::copy(row(yy) + x0, row(yy) + x1, out.row(yy - y0));
    return out;
}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= h_) continue;
        for (int sx = 0; sx < src.width(); ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= w_) continue;
            Pixel s = src.row(sy)[sx];
            Pixel& d = row(dy)[dx];
            // Taking s over a clear pixel also keeps oa, the divisor below, above zero.
            if (s.a == 255 || d.a == 0) { d = s; continue; }
            if (s.a == 0) continue;
            // Straight alpha has to be weighted in and divided out again: 200 at alpha 128 over an
            // opaque 100 gives about 150.
            float sa = s.a / 255.f, da = d.a / 255.f;
            float oa = sa + da * (1 - sa);
            auto mix = [&](uint8_t sc, uint8_t dc) {
                return uint8_t(std::clamp((sc * sa + dc * da * (1 - sa)) / oa, 0.f, 255.f) + 0.5f);
            };
            d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), uint8_t(oa * 255.f + 0.5f)};
        }
    }
}

std::optional<Image> Image::load_png(const std::string& path) { return image_from_surface(IMG_Load(path.c_str())); }

std::optional<Image> Image::decode(const void* bytes, size_t size) {
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return std::nullopt;
    // The 1 has the library close rw, on failure too.
    return image_from_surface(IMG_Load_RW(rw, 1));
}

bool Image::save_png(const std::string& path) const {
    if (empty()) return false;
    // The surface only borrows pixels_, so freeing it leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(pixels_.data()), w_, h_, 32, w_ * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
