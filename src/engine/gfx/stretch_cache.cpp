#include "engine/gfx/stretch_cache.hpp"

#include <algorithm>

namespace engine {

TextureRef StretchCache::find(const Key& k) {
    ++clock_;
    for (Held& h : held_)
        if (h.key == k) {
            h.used = clock_;
            return h.picture;
        }
    return nullptr;
}

bool StretchCache::seen_before(const Key& k, uint64_t frame) {
    for (Seen& s : seen_)
        if (s.key == k) {
            if (s.frame == frame) return false;
            s = {};
            return true;
        }
    seen_[next_seen_++ % seen_.size()] = {k, frame};
    return false;
}

void StretchCache::keep(const Key& k, TextureRef picture) {
    const size_t pixels = size_t(picture->width()) * size_t(picture->height());
    if (pixels > MAX_PICTURE_PIXELS) return;
    while (!held_.empty() && (held_.size() >= MAX_PICTURES || pixels_ + pixels > MAX_PIXELS)) {
        auto oldest = std::min_element(held_.begin(), held_.end(), [](const Held& a, const Held& b) { return a.used < b.used; });
        pixels_ -= size_t(oldest->picture->width()) * size_t(oldest->picture->height());
        held_.erase(oldest);
    }
    held_.push_back({k, std::move(picture), clock_});
    pixels_ += pixels;
}

}  // namespace engine
