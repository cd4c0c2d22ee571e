/*
 * Shelves stretched pictures by key, and notes other keys in a ring of 64 where the oldest note is
 * overwritten.
 */
#include "engine/gfx/stretch_cache.hpp"

namespace engine {

TextureRef StretchCache::find(const Key& k) { return shelf_.find(k); }

bool StretchCache::seen_before(const Key& k, uint64_t frame) {
    for (Seen& s : seen_)
        if (s.key == k) {
            // The note stays, so a later frame can still match it.
            if (s.frame == frame) return false;
            s = {};
            return true;
        }
    seen_[next_seen_++ % seen_.size()] = {k, frame};
    return false;
}

void StretchCache::keep(const Key& k, TextureRef picture) {
    if (PictureShelf<Key>::pixels_of(*picture) > MAX_PICTURE_PIXELS) return;
    shelf_.keep(k, std::move(picture));
}

}  // namespace engine
