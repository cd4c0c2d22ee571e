/*
 * Copies texture regions and clears the frame through plain SDL calls on the canvas's own
 * renderer. Both draws settle what the canvas owes before the first copy, so that it cannot land
 * on top later. Clearing drops that debt instead.
 */
#include "engine/gfx/plain_copy_baseline.hpp"

#include "engine/gfx/canvas_impl.hpp"
#include "engine/gfx/texture_source.hpp"

namespace engine {

void PlainCopyBaseline::draw(Canvas& canvas, const TextureRef& atlas, const std::vector<Item>& items) {
    if (!atlas) return;
    Canvas::Impl& impl = canvas.impl();
    impl.owed.settle_all();
    SDL_Texture* t = impl.gpu(*atlas);
    if (!t) return;
    for (const Item& it : items) {
        SDL_Rect s{it.sx, it.sy, it.w, it.h}, d{it.dx, it.dy, it.w, it.h};
        SDL_RenderCopy(impl.renderer, t, &s, &d);
    }
}

void PlainCopyBaseline::draw(Canvas& canvas, const std::vector<Piece>& pieces) {
    Canvas::Impl& impl = canvas.impl();
    impl.owed.settle_all();
    for (const Piece& p : pieces) {
        if (!p.tex || !p.tex->source()) continue;
        TextureSource& src = *p.tex->source();
        SDL_Rect s{p.tex->src_x(), p.tex->src_y(), p.tex->width(), p.tex->height()};
        SDL_Texture* t = nullptr;
        if (p.mirrored) {
            t = src.mirrored_gpu(impl.renderer, impl.serial);
            // Mirroring the whole source moves the region too: in a source 100 wide, x 10 and
            // width 20 become x 100 - 10 - 20 = 70.
            s.x = src.width() - s.x - s.w;
        } else {
            t = impl.gpu(*p.tex);
        }
        if (!t) continue;
        // An SDL texture keeps its blend mode and modulation between calls, so each copy sets them
        // afresh.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_Rect d{p.dx, p.dy, s.w, s.h};
        SDL_RenderCopy(impl.renderer, t, &s, &d);
    }
}

void PlainCopyBaseline::clear(Canvas& canvas, Color c) {
    Canvas::Impl& impl = canvas.impl();
    // The whole frame is drawn over: what the canvas still owed it is no longer.
    impl.owed.forget();
    SDL_RenderSetClipRect(impl.renderer, nullptr);
    SDL_SetRenderDrawColor(impl.renderer, to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a));
    SDL_RenderClear(impl.renderer);
    // The null rectangle above turned clipping off in the renderer.
    impl.apply_clip();
}

}  // namespace engine
