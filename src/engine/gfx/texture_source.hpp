#pragma once
// Internal to the gfx folder: the pixels behind textures and their per-canvas GPU copy.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/alpha_runs.hpp"
#include "engine/gfx/gpu_atlas.hpp"
#include "engine/gfx/owed_clear.hpp"
#include "engine/gfx/image.hpp"

namespace engine {

// The shared pixels of one or more textures (a whole picture, or an atlas cut into
// regions), and the SDL texture made from them on the canvas that last drew them.
// Render targets have no CPU pixels: their SDL texture is the picture.
class TextureSource {
public:
    explicit TextureSource(Image image) : image(std::move(image)) {}
    TextureSource(SDL_Texture* target, uint64_t canvas_serial, int w, int h);
    ~TextureSource();
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    // The SDL texture for this renderer, made on first use; nullptr on failure.
    SDL_Texture* gpu(SDL_Renderer* renderer, uint64_t canvas_serial);
    bool is_target() const { return target_; }
    // A left-right mirrored copy of the pixels, made on first use: the software renderer
    // flips pictures through a slow path, a mirrored copy draws as fast as the original.
    SDL_Texture* mirrored_gpu(SDL_Renderer* renderer, uint64_t canvas_serial);

    // Never changed once the source exists: what is worked out from it is kept.
    Image image;
    // The picture's clear, opaque and translucent runs, worked out on first use.
    const AlphaRuns& runs() const;
    // For a picture laid as a layer of the frame: how it reaches each square of it.
    const std::vector<OwedClear::Reach>& layer_reach() const;
    // Its room on a shared page, by filter, on the canvas that last placed it there.
    std::shared_ptr<GpuAtlas::Slot> slots[2];
    // The canvas whose pages had no room for it, by filter: it keeps a texture of its own there.
    uint64_t no_room[2] = {0, 0};
    // The picture cut into squares of SHOWN_TILE pixels a side, row by row: whether smooth
    // sampling inside the square reads anything but empty pixels (the square and a pixel
    // round it). Worked out on first use.
    static constexpr int SHOWN_TILE = 32;
    const std::vector<uint8_t>& shown_tiles() const;
    int shown_columns() const { return (width() + SHOWN_TILE - 1) / SHOWN_TILE; }
    // Whether every pixel from (x0, y0) up to (x1, y1) is opaque, told by squares of
    // OPAQUE_TILE pixels worked out on first use: a square with one pixel that is not
    // counts as not opaque all through. False for any part outside the picture.
    static constexpr int OPAQUE_TILE = 16;
    bool opaque(int x0, int y0, int x1, int y1) const;
    // For a layer on a render target: the parts of it that were drawn into.
    std::vector<SDL_Rect> layer_parts;
    int width() const { return target_ ? tw_ : image.width(); }
    int height() const { return target_ ? th_ : image.height(); }

    // Canvases register themselves so that textures never free into a dead renderer.
    static void canvas_alive(uint64_t serial, bool alive);
    static bool is_canvas_alive(uint64_t serial);

private:
    mutable std::unique_ptr<AlphaRuns> runs_;
    mutable std::vector<OwedClear::Reach> reach_;
    mutable std::vector<uint8_t> shown_;
    mutable std::vector<uint8_t> opaque_;  // per OPAQUE_TILE square
    SDL_Texture* tex_ = nullptr;
    uint64_t serial_ = 0;
    SDL_Texture* mirror_ = nullptr;
    uint64_t mirror_serial_ = 0;
    bool target_ = false;
    int tw_ = 0, th_ = 0;
};

}  // namespace engine
