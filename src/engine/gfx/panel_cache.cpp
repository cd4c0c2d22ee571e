#include "engine/gfx/panel_cache.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gfx/nine_slice.hpp"
#include "engine/gfx/soft_blend.hpp"
#include "engine/gfx/texture_source.hpp"

namespace engine {

TextureRef PanelCache::get(const TextureRef& tex, const Rect& dest, const Margins& slice, float scale, bool centre) {
    const TextureSource* src = tex ? tex->source().get() : nullptr;
    if (!src || src->is_target() || src->image.empty()) return nullptr;
    const float ox = std::floor(dest.x), oy = std::floor(dest.y);
    const Key key{tex->id(), {dest.x - ox, dest.y - oy, dest.w, dest.h}, slice, scale, centre};
    ++clock_;
    for (Held& h : held_)
        if (h.key == key) {
            h.used = clock_;
            return h.picture;
        }
    TextureRef pic = make(*tex, key);
    if (!pic) return nullptr;
    const size_t pixels = size_t(pic->width()) * size_t(pic->height());
    if (pixels > MAX_PIXELS / 4) return pic;  // drawn this once; too big to keep
    make_room(pixels);
    held_.push_back({key, pic, clock_});
    pixels_ += pixels;
    return pic;
}

void PanelCache::make_room(size_t pixels) {
    while (!held_.empty() && (held_.size() >= MAX_PICTURES || pixels_ + pixels > MAX_PIXELS)) {
        auto oldest = std::min_element(held_.begin(), held_.end(), [](const Held& a, const Held& b) { return a.used < b.used; });
        pixels_ -= size_t(oldest->picture->width()) * size_t(oldest->picture->height());
        held_.erase(oldest);
    }
}

TextureRef PanelCache::make(const Texture& tex, const Key& key) {
    const auto pieces = NineSlice::cut(tex.size(), key.at, key.slice, key.scale);
    float right = 1, bottom = 1;
    for (const auto& p : pieces) right = std::max(right, p.dst.x + p.dst.w), bottom = std::max(bottom, p.dst.y + p.dst.h);
    if (!(right < 1 << 14) || !(bottom < 1 << 14)) return nullptr;
    Image img(int(std::ceil(right)), int(std::ceil(bottom)));
    const SoftBlend::Target t{img.data(), img.width(), 0, 0, img.width(), img.height()};
    const SoftBlend::Span part{tex.src_x(), tex.src_y(), tex.src_x() + tex.width(), tex.src_y() + tex.height()};
    const Image& pixels = tex.source()->image;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& p = pieces[i];
        if ((i == 4 && !key.centre) || p.src.empty() || p.dst.empty()) continue;
        SoftBlend::Paint paint;
        paint.linear = tex.filter() == Filter::linear;
        paint.blend = false;
        SoftBlend::picture(t, pixels, part, {tex.src_x() + p.src.x, tex.src_y() + p.src.y, p.src.w, p.src.h}, p.dst, paint);
    }
    return Texture::from_image(std::move(img));
}

}  // namespace engine
