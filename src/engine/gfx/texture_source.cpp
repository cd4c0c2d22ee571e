#include "engine/gfx/texture_source.hpp"

#include <unordered_set>

namespace engine {

namespace {
std::unordered_set<uint64_t>& live_canvases() {
    static std::unordered_set<uint64_t> set;
    return set;
}
}  // namespace

void TextureSource::canvas_alive(uint64_t serial, bool alive) {
    if (alive) live_canvases().insert(serial);
    else live_canvases().erase(serial);
}

bool TextureSource::is_canvas_alive(uint64_t serial) { return live_canvases().count(serial) != 0; }

TextureSource::TextureSource(SDL_Texture* target, uint64_t canvas_serial, int w, int h)
    : tex_(target), serial_(canvas_serial), target_(true), tw_(w), th_(h) {}

TextureSource::~TextureSource() {
    if (tex_ && is_canvas_alive(serial_)) SDL_DestroyTexture(tex_);
    if (mirror_ && is_canvas_alive(mirror_serial_)) SDL_DestroyTexture(mirror_);
}

namespace {
SDL_Texture* upload(SDL_Renderer* renderer, const Image& image) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(),
                                       image.height());
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, image.data(), image.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}
}  // namespace

const AlphaRuns& TextureSource::runs() const {
    if (!runs_) runs_ = std::make_unique<AlphaRuns>(image);
    return *runs_;
}

SDL_Texture* TextureSource::mirrored_gpu(SDL_Renderer* renderer, uint64_t canvas_serial) {
    if (mirror_ && mirror_serial_ == canvas_serial) return mirror_;
    if (target_ || image.empty()) return nullptr;
    if (mirror_ && is_canvas_alive(mirror_serial_)) SDL_DestroyTexture(mirror_);
    Image flipped(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const Pixel* src = image.row(y);
        Pixel* dst = flipped.row(y);
        for (int x = 0, w = image.width(); x < w; ++x) dst[x] = src[w - 1 - x];
    }
    mirror_ = upload(renderer, flipped);
    mirror_serial_ = canvas_serial;
    return mirror_;
}

SDL_Texture* TextureSource::gpu(SDL_Renderer* renderer, uint64_t canvas_serial) {
    if (tex_ && serial_ == canvas_serial) return tex_;
    if (target_) return nullptr;  // a target belongs to the canvas that made it
    if (tex_ && is_canvas_alive(serial_)) SDL_DestroyTexture(tex_);
    tex_ = nullptr;
    if (image.empty()) return nullptr;
    tex_ = upload(renderer, image);
    if (!tex_) return nullptr;
    serial_ = canvas_serial;
    return tex_;
}

}  // namespace engine
