/*
 * Owns a picture's pixels together with the renderer textures made from them, one plain and one
 * mirrored, each uploaded when a canvas first asks. Both remember the serial of their canvas, and
 * a request from another canvas replaces them. A shared set of live serials tells whether an old
 * texture may still be destroyed. The tile maps are built once from the alpha runs, so the image
 * must not change after they are asked for.
 */
#include "engine/gfx/texture_source.hpp"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {
std::unordered_set<uint64_t>& live_canvases() {
    // Built on the first call, so it is ready whatever order static objects are set up in.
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
    // SDL frees a renderer's textures along with the renderer, so destroying one after its canvas
    // has gone would free it twice.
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

const std::vector<OwedClear::Reach>& TextureSource::layer_reach() const {
    if (reach_.empty() && !image.empty()) reach_ = OwedClear::reach_of(runs(), image.width(), image.height());
    return reach_;
}

const std::vector<uint8_t>& TextureSource::shown_tiles() const {
    // An empty map means it has not been built yet.
    if (!shown_.empty() || image.empty()) return shown_;
    const int cols = shown_columns(), rows = (height() + SHOWN_TILE - 1) / SHOWN_TILE;
    shown_.assign(size_t(cols) * size_t(rows), 0);
    for (int y = 0; y < height(); ++y)
        for (const AlphaRuns::Run& r : runs().row(y)) {
            if (r.kind == AlphaRuns::empty) continue;
            // Marks reach one pixel past the run on each side; r.x1 is exclusive, so it already is
            // the pixel after. With tiles 16 wide, a run from 16 to 32 in a wider picture marks
            // tiles 0 to 2.
            const int x0 = std::max(0, r.x0 - 1) / SHOWN_TILE, x1 = std::min(width() - 1, r.x1) / SHOWN_TILE;
            const int y0 = std::max(0, y - 1) / SHOWN_TILE, y1 = std::min(height() - 1, y + 1) / SHOWN_TILE;
            for (int ty = y0; ty <= y1; ++ty)
                for (int tx = x0; tx <= x1; ++tx) shown_[size_t(ty * cols + tx)] = 1;
        }
    return shown_;
}

bool TextureSource::opaque(int x0, int y0, int x1, int y1) const {
    if (image.empty() || x0 < 0 || y0 < 0 || x1 > width() || y1 > height() || x0 >= x1 || y0 >= y1) return false;
    constexpr int T = OPAQUE_TILE;
    const int cols = (width() + T - 1) / T;
    if (opaque_.empty()) {
        // Tiles start out opaque, and a run of any other kind clears each one it touches.
        opaque_.assign(size_t(cols) * size_t((height() + T - 1) / T), 1);
        for (int y = 0; y < height(); ++y)
            for (const AlphaRuns::Run& r : runs().row(y))
                if (r.kind != AlphaRuns::opaque)
                    std::fill_n(opaque_.begin() + (y / T) * cols + r.x0 / T, (r.x1 - 1) / T - r.x0 / T + 1, uint8_t(0));
    }
    // True is certain, but false may come from a translucent pixel outside the rectangle,
    // elsewhere in a tile it touches.
    for (int ty = y0 / T; ty <= (y1 - 1) / T; ++ty)
        for (int tx = x0 / T; tx <= (x1 - 1) / T; ++tx)
            if (!opaque_[size_t(ty * cols + tx)]) return false;
    return true;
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
    // A failed upload stores null, so the next call tries again.
    mirror_ = upload(renderer, flipped);
    mirror_serial_ = canvas_serial;
    return mirror_;
}

SDL_Texture* TextureSource::gpu(SDL_Renderer* renderer, uint64_t canvas_serial) {
    if (tex_ && serial_ == canvas_serial) return tex_;
    if (target_) return nullptr;  // a target belongs to the canvas that made it
    if (tex_ && is_canvas_alive(serial_)) SDL_DestroyTexture(tex_);
    // Cleared before the returns below, so a failed upload leaves no pointer to a destroyed
    // texture.
    tex_ = nullptr;
    if (image.empty()) return nullptr;
    tex_ = upload(renderer, image);
    if (!tex_) return nullptr;
    serial_ = canvas_serial;
    return tex_;
}

}  // namespace engine
