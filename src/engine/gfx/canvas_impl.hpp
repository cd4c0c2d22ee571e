#pragma once
// Internal to the gfx folder: the SDL side of a canvas.
#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/panel_cache.hpp"
#include "engine/gfx/soft_blend.hpp"

namespace engine {

struct Canvas::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen canvases only
    SDL_Window* window = nullptr;    // not owned
    uint64_t serial = 0;
    bool software = false;  // flips go through mirrored copies there
    struct State {
        std::vector<Transform2D> transforms{Transform2D{}};
        std::vector<std::optional<Rect>> clips{std::nullopt};
    };
    State base, target_state;
    TextureRef target;
    State& state() { return target ? target_state : base; }
    const State& state() const { return target ? target_state : base; }
    void apply_clip();
    PanelCache panels;
    SDL_Texture* gpu(const Texture& t);
    // A picture over a rectangle of device pixels.
    void draw(const Texture& tex, const Rect& src, const Rect& dest, const DrawOptions& o);
    // The canvas' own memory, for blending into it directly: only an offscreen canvas
    // drawing to itself (not to a render target) has one. Runs what SDL still holds first.
    std::optional<SoftBlend::Target> memory();
};

}  // namespace engine
