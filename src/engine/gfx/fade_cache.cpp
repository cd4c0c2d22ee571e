/*
 * Hands out faded copies of big pictures, found by texture id and worked out again only when the
 * fade or the colour below changes. Once the slots are full, the one unused for longest goes to
 * the new picture. The returned pointers lead into the cache, so a later get can change what they
 * show.
 */
#include "engine/gfx/fade_cache.hpp"

#include <algorithm>

#include "engine/gfx/soft_blend.hpp"
#include "engine/gfx/texture_source.hpp"

namespace engine {

namespace {
// `to` sized as `from`, reusing its pixels when it already is.
Image& sized_as(const Image& from, Image& to) {
    if (to.width() != from.width() || to.height() != from.height()) to = Image(from.width(), from.height());
    return to;
}

void fade_into(const Image& from, uint8_t alpha, Pixel below, Image& to) {
    sized_as(from, to);
    for (int y = 0; y < from.height(); ++y) {
        SoftBlend::faded_weighted(from.row(y), to.row(y), from.width(), alpha);
        SoftBlend::weighted_over(to.row(y), from.width(), below);
    }
}

// One number for a fade and the colour under it.
int64_t look_of(uint8_t alpha, Pixel below) {
    // With no opacity the other channels do not matter, so such colours all share one look.
    const uint32_t c = below.a ? uint32_t(below.r) | uint32_t(below.g) << 8 | uint32_t(below.b) << 16 | uint32_t(below.a) << 24 : 0;
    return int64_t(alpha) << 32 | c;
}
}  // namespace

FadeCache::Faded FadeCache::get(const Texture& tex, uint8_t alpha, Pixel below) {
    const auto& src = tex.source();
    if (!src || src->image.empty() || tex.width() * tex.height() < MIN_PIXELS || tex.src_x() != 0 || tex.src_y() != 0 ||
        tex.width() != src->image.width() || tex.height() != src->image.height())
        return {};
    ++clock_;
    Held* h = nullptr;
    for (auto& k : held_)
        if (k->id == tex.id()) h = k.get();
    if (!h) {
        if (held_.size() < MAX_PICTURES)
            h = held_.emplace_back(std::make_unique<Held>()).get();
        else
            h = std::min_element(held_.begin(), held_.end(), [](const auto& a, const auto& b) { return a->used < b->used; })
                    ->get();
        h->id = tex.id(), h->source = src;
        // A slot taken over may hold another picture's copy with the same look; -1 equals no look,
        // which forces the rework.
        h->alpha = -1;
    }
    h->used = clock_;
    const int64_t look = look_of(alpha, below);
    if (h->alpha != look) fade_into(src->image, alpha, below, h->faded), h->alpha = look;
    return {&h->faded, &src->runs()};
}

}  // namespace engine
