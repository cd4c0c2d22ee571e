#pragma once
// Internal to the gfx folder: small pictures sharing big textures on a renderer. On a
// window's renderer every change of texture between two draws ends a batch, and each batch
// costs the driver far more than the pixels of a small picture (tens of microseconds on a
// software GL driver); a head-up display of icons, frames and text lines changes texture
// hundreds of times a frame. Pictures placed on a shared page draw one after another in
// one batch.
//
// Each page is cut into shelves of a few heights; a picture takes room on a shelf of its
// height with a border of its own edge pixels round it, so that smooth sampling at its
// edge reads what it would read on a texture of its own. The room is given back when the
// picture's pixels are freed. A page holds pictures drawn with one filter only: the
// filter is a setting of the whole texture.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/image.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

class GpuAtlas {
public:
    // A picture's room on a page, given back when the last holder lets go of it.
    class Slot;
    // Where a picture's pixels lie: the page, the picture's corner on it and the page's size.
    struct Place {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, page_w = 0, page_h = 0;
        bool shared = false;
    };

    GpuAtlas(SDL_Renderer* renderer, uint64_t canvas_serial);
    ~GpuAtlas();
    GpuAtlas(const GpuAtlas&) = delete;
    GpuAtlas& operator=(const GpuAtlas&) = delete;

    // Whether a picture of this size is put on a page at all.
    bool fits(int w, int h) const;
    // Room for `image` on a page of `filter`, its pixels uploaded; null when it does not fit
    // or every page is full.
    std::shared_ptr<Slot> add(const Image& image, Filter filter);
    // Where a slot's picture lies; no texture when the slot is of another atlas or its
    // atlas is gone.
    Place place(const Slot& slot) const;

    // Pages made so far (for tests and figures).
    size_t pages() const;

    static constexpr int MAX_PAGES_PER_FILTER = 4;
    static constexpr int MAX_SIDE = 4096;
    // Shelf heights: a picture goes on a shelf of the smallest height that holds it.
    static constexpr int SHELF_HEIGHTS[] = {16, 32, 64, 128, 256, 512, 1024};

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
