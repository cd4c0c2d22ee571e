#pragma once
// Internal to the gfx folder: pictures the offscreen canvas made once and keeps by what
// they were made from, within a count and a pixel budget; those not asked for lately make
// room for new ones. Few enough are kept that a walk through them beats hashing the key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/texture.hpp"

namespace engine {

template <class Key>
class PictureShelf {
public:
    PictureShelf(size_t max_pictures, size_t max_pixels) : max_pictures_(max_pictures), max_pixels_(max_pixels) {}

    TextureRef find(const Key& k) {
        ++clock_;
        for (Held& h : held_)
            if (h.key == k) {
                h.used = clock_;
                return h.picture;
            }
        return nullptr;
    }

    void keep(const Key& k, TextureRef picture) {
        const size_t pixels = pixels_of(*picture);
        while (!held_.empty() && (held_.size() >= max_pictures_ || pixels_ + pixels > max_pixels_)) {
            auto oldest = std::min_element(held_.begin(), held_.end(), [](const Held& a, const Held& b) { return a.used < b.used; });
            pixels_ -= pixels_of(*oldest->picture);
            held_.erase(oldest);
        }
        held_.push_back({k, std::move(picture), clock_});
        pixels_ += pixels;
    }

    size_t size() const { return held_.size(); }

    static size_t pixels_of(const Texture& t) { return size_t(t.width()) * size_t(t.height()); }

private:
    struct Held {
        Key key;
        TextureRef picture;
        uint64_t used = 0;
    };
    size_t max_pictures_, max_pixels_;
    std::vector<Held> held_;
    size_t pixels_ = 0;
    uint64_t clock_ = 0;
};

}  // namespace engine
