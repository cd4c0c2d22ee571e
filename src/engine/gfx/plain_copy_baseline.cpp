#include "engine/gfx/plain_copy_baseline.hpp"

#include "engine/gfx/canvas_impl.hpp"

namespace engine {

void PlainCopyBaseline::draw(Canvas& canvas, const TextureRef& atlas, const std::vector<Item>& items) {
    if (!atlas) return;
    Canvas::Impl& impl = canvas.impl();
    SDL_Texture* t = impl.gpu(*atlas);
    if (!t) return;
    for (const Item& it : items) {
        SDL_Rect s{it.sx, it.sy, it.w, it.h}, d{it.dx, it.dy, it.w, it.h};
        SDL_RenderCopy(impl.renderer, t, &s, &d);
    }
}

}  // namespace engine
