/*
 * Recognises shapes drawn again and keeps their pictures. place turns points into a key, find
 * looks it up, and after a miss seen_before tells whether a picture is due, which keep then
 * stores. Only find moves the clock that dates sightings and orders eviction, so it has to be
 * called first.
 */
#include "engine/gfx/shape_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

ShapeCache::Shape ShapeCache::place(const std::vector<Vec2>& points) {
    Shape s;
    if (points.empty()) return s;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : points) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    // Too far out, the shape comes back with no points and no size; the casts to int below stay in
    // range.
    if (!(x0 > -1e6f && y0 > -1e6f && x1 < 1e6f && y1 < 1e6f)) return s;
    const float fx = std::floor(x0), fy = std::floor(y0);
    s.x = int(fx), s.y = int(fy);
    // The extra pixel takes in a point lying on the far edge: 10 to 12 gives 2 + 1 = 3.
    s.w = int(std::ceil(x1 - fx)) + 1, s.h = int(std::ceil(y1 - fy)) + 1;
    s.points.reserve(points.size());
    // Moved by whole pixels only: the points keep their place against the pixel grid.
    uint64_t h = 1469598103934665603ull;
    for (const Vec2& p : points) {
        const Vec2 q{p.x - fx, p.y - fy};
        s.points.push_back(q);
        uint32_t bits[2];
        std::memcpy(bits, &q, sizeof bits);
        for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
    }
    s.hash = h;
    return s;
}

TextureRef ShapeCache::find(const Shape& s) {
    ++clock_;
    // Different shapes can share a hash, so the points themselves decide.
    auto [a, b] = held_.equal_range(s.hash);
    for (auto it = a; it != b; ++it)
        if (it->second.points == s.points) {
            it->second.used = clock_;
            return it->second.picture;
        }
    return nullptr;
}

bool ShapeCache::seen_before(const Shape& s, uint64_t frame) {
    auto [it, fresh] = seen_.try_emplace(s.hash, Seen{clock_, frame});
    if (!fresh) {
        // A second draw within one frame is no repeat; the first sighting stands for a later frame
        // to match.
        if (it->second.frame == frame) return false;
        seen_.erase(it);
        return true;
    }
    // Shapes that change every frame are seen once each: the oldest are forgotten.
    if (seen_.size() > 4 * MAX_PICTURES)
        for (auto i = seen_.begin(); i != seen_.end();)
            i = clock_ - i->second.when > MAX_PICTURES ? seen_.erase(i) : std::next(i);
    return false;
}

void ShapeCache::keep(const Shape& s, TextureRef picture) {
    if (held_.size() >= MAX_PICTURES) {
        auto oldest = std::min_element(held_.begin(), held_.end(),
                                       [](const auto& x, const auto& y) { return x.second.used < y.second.used; });
        held_.erase(oldest);
    }
    // Nothing is replaced here: keeping a shape that find would still return adds a second entry.
    held_.emplace(s.hash, Held{s.points, std::move(picture), clock_});
}

}  // namespace engine
