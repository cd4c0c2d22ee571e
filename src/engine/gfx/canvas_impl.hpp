#pragma once
// Internal to the gfx folder: the SDL side of a canvas.
#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/fade_cache.hpp"
#include "engine/gfx/gpu_atlas.hpp"
#include "engine/gfx/owed_clear.hpp"
#include "engine/gfx/panel_cache.hpp"
#include "engine/gfx/stretch_cache.hpp"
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
    // Noting instead of drawing, and the fingerprint so far.
    bool noting = false;
    uint64_t note = 0;
    template <typename T>
    void mix(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) note = (note ^ b[i]) * 1099511628211ull;
    }
    void mix_clip();
    // The device pixels the noted drawing reaches (inside the clip), as one rectangle.
    Rect noted{};
    void note_area(Rect device);
    // The layer being drawn, swapped in for the canvas' own surface and renderer.
    struct Layer {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        uint64_t serial = 0;
        bool on = false;
    } layer;
    void swap_layer();
    // Elsewhere the layer is a render target the size of the canvas; only the tiles the
    // noted drawing reached are laid over the frame. Nested targets return to it.
    struct TargetLayer {
        TextureRef picture;
        State state;  // its clips and transforms while another target is drawn into
        bool on = false;
    } target_layer;
    // Which tiles of the canvas the drawing noted last reached.
    static constexpr int NOTE_TILE = 64;
    std::vector<uint8_t> noted_tiles;
    int noted_cols = 0;
    // The noted tiles as rectangles of device pixels, runs of a row joined.
    std::vector<SDL_Rect> noted_parts() const;
    bool begin_target_layer();
    // Clears of the canvas itself: its frames, for what is worth keeping between them.
    uint64_t frame = 0;
    StretchCache stretched;
    // A picture smoothly stretched over `d` (device pixels) as it comes out there, when it
    // is worth keeping; null otherwise. `at` is where the kept picture goes.
    TextureRef stretched_picture(const Texture& tex, const Rect& src, const Rect& d, const SoftBlend::Paint& paint,
                                 Rect& at);
    // One-coloured triangles (device pixels) filled in the canvas' own memory; false when
    // the renderer must fill them.
    bool draw_shape(const std::vector<SDL_Vertex>& verts);
    std::vector<Vec2> shape_points;  // kept for its room
    // The vertices of the triangles being drawn, their room kept between draws.
    std::vector<SDL_Vertex> geometry;
    SDL_Texture* gpu(const Texture& t);
    // Off for a canvas that draws as a window's renderer does: nothing is blended in its
    // own memory.
    bool own_memory = true;
    // Small pictures share pages (renderers other than the software one, where a change of
    // texture between draws is dear); made on first use.
    bool shared_pages = false;
    std::unique_ptr<GpuAtlas> atlas;
    // Where a texture's source lies on the renderer: its page and corner there, or its own
    // texture at (0, 0).
    GpuAtlas::Place placed(const Texture& t, Filter f);
    // A big picture drawn only where it shows (`s` of it where it lies, `at`, over `d`,
    // blended): parts of it that are empty all through are passed over. False when not
    // worth it.
    bool draw_shown(const TextureSource& src, const GpuAtlas::Place& at, const SDL_Rect& s, const SDL_FRect& d);
    // Big pictures laid faded, kept weighted by their faded opacity.
    FadeCache faded;
    // A picture at its own size laid faded, or over a colour `under` as one layer with it,
    // from what `faded` keeps of it; false when it is not worth keeping.
    bool draw_faded(const SoftBlend::Target& m, const Texture& tex, const Rect& src, const Rect& d,
                    const SoftBlend::Paint& paint, bool stretched, Pixel under = {0, 0, 0, 0});
    // A rectangle of device pixels filled with one colour (straight alpha), blended.
    void fill(const Rect& d, Pixel c);
    // A picture over a rectangle of device pixels.
    void draw(const Texture& tex, const Rect& src, const Rect& dest, const DrawOptions& o);
    // The canvas' own memory, for blending into it directly: only an offscreen canvas
    // drawing to itself (not to a render target) has one. Runs what SDL still holds first.
    std::optional<SoftBlend::Target> memory();
    // The clear of the canvas' own frame, left until something draws where it is owed.
    OwedClear owed;
    bool owes() const { return owed.owed() && !target && !layer.on; }
    // Before drawing into the frame that may reach `d` (device pixels), inside the clip.
    void settle(const Rect& d);
};

}  // namespace engine
