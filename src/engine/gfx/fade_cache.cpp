#include "engine/gfx/fade_cache.hpp"

#include <algorithm>

#include "engine/gfx/texture_source.hpp"

namespace engine {

namespace {
// v / 255 rounded down, as the blends divide.
constexpr unsigned div255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }
}  // namespace

FadeCache::Faded FadeCache::get(const Texture& tex, uint8_t alpha, bool mirrored) {
    const TextureSource* src = tex.source().get();
    if (!src || src->image.empty() || tex.width() * tex.height() < MIN_PIXELS) return {};
    ++clock_;
    Held* h = nullptr;
    for (auto& k : held_)
        if (k->id == tex.id() && k->alpha == alpha) h = k.get();
    if (!h) {
        if (held_.size() < MAX_PICTURES)
            h = held_.emplace_back(std::make_unique<Held>()).get();
        else
            h = std::min_element(held_.begin(), held_.end(), [](const auto& a, const auto& b) { return a->used < b->used; })
                    ->get();
        h->id = tex.id(), h->alpha = alpha;
        h->picture = Image(tex.width(), tex.height());
        h->turned = {};
        h->turned_runs.reset();
        for (int y = 0; y < tex.height(); ++y) {
            const Pixel* in = src->image.row(tex.src_y() + y) + tex.src_x();
            Pixel* out = h->picture.row(y);
            for (int x = 0; x < tex.width(); ++x) {
                const Pixel p = in[x];
                const unsigned k = div255(p.a * alpha);
                out[x] = {uint8_t(div255(p.r * k)), uint8_t(div255(p.g * k)), uint8_t(div255(p.b * k)), uint8_t(k)};
            }
        }
        h->runs = std::make_unique<AlphaRuns>(h->picture);
    }
    h->used = clock_;
    if (!mirrored) return {&h->picture, h->runs.get()};
    if (h->turned.empty()) {
        h->turned = Image(h->picture.width(), h->picture.height());
        for (int y = 0; y < h->picture.height(); ++y)
            std::reverse_copy(h->picture.row(y), h->picture.row(y) + h->picture.width(), h->turned.row(y));
        h->turned_runs = std::make_unique<AlphaRuns>(h->turned);
    }
    return {&h->turned, h->turned_runs.get()};
}

}  // namespace engine
