/*
 * Builds a nine-slice panel as one picture and shelves it for reuse. get() reduces the destination
 * to its size and its offset within a pixel, looks that up, and on a miss has make() lay the
 * pieces into a new image. The caller has to draw the result at the floored corner of dest.
 */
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
    // Panels at x = 10.25 and x = 50.25 both keep 0.25, so they share a picture if the rest
    // matches.
    const float ox = std::floor(dest.x), oy = std::floor(dest.y);
    const Key key{tex->id(), {dest.x - ox, dest.y - oy, dest.w, dest.h}, slice, scale, centre};
    if (TextureRef kept = shelf_.find(key)) return kept;
    TextureRef pic = make(*tex, key);
    if (!pic) return nullptr;
    // One picture may take at most a quarter of the shelf's pixels, so it cannot push out most of
    // the others.
    if (PictureShelf<Key>::pixels_of(*pic) > MAX_PIXELS / 4) return pic;  // drawn this once; too big to keep
    shelf_.keep(key, pic);
    return pic;
}

TextureRef PanelCache::make(const Texture& tex, const Key& key) {
    const auto pieces = NineSlice::cut(tex.size(), key.at, key.slice, key.scale);
    // Starting from 1 keeps the image from having no size.
    float right = 1, bottom = 1;
    for (const auto& p : pieces) right = std::max(right, p.dst.x + p.dst.w), bottom = std::max(bottom, p.dst.y + p.dst.h);
    // Tested before the casts to int; a side of 16384 or more gives no picture.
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
        // Pieces are cut relative to the texture, which may be a part of a larger source image, so
        // its offset is added.
        SoftBlend::picture(t, pixels, part, {tex.src_x() + p.src.x, tex.src_y() + p.src.y, p.src.w, p.src.h}, p.dst, paint);
    }
    return Texture::from_image(std::move(img));
}

}  // namespace engine
