#pragma once
// Internal to the gfx folder: plain one-coloured shapes (discs, rounded boxes, rings)
// kept as pictures for the offscreen canvas. The software renderer sets up and fills each
// triangle at many times the cost of copying a small picture, and the shapes of a head-up
// display lie where they are frame after frame. A shape becomes a picture the second time
// it is drawn alike (the same points against the pixel grid), filled by the renderer
// itself so that the same pixels are covered; one that moves or changes every frame is
// never made into one. Pictures not asked for lately make room for new ones.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/vec2.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

class ShapeCache {
public:
    static constexpr size_t MAX_PICTURES = 512;
    static constexpr int MAX_SIDE = 160;

    // A shape's points (device pixels) moved to their bounding box's whole-pixel corner.
    struct Shape {
        std::vector<Vec2> points;  // relative to the corner
        int x = 0, y = 0;          // the corner
        int w = 0, h = 0;          // whole pixels the points reach into
        uint64_t hash = 0;
    };
    static Shape place(const std::vector<Vec2>& points);

    // The picture kept for the shape (white where it is filled), or null.
    TextureRef find(const Shape& s);
    // Whether the shape was asked for in a frame before this one (frames as the canvas
    // counts them) without a picture: then it is worth one.
    bool seen_before(const Shape& s, uint64_t frame);
    void keep(const Shape& s, TextureRef picture);
    size_t size() const { return held_.size(); }

private:
    struct Held {
        std::vector<Vec2> points;
        TextureRef picture;
        uint64_t used = 0;
    };
    std::unordered_multimap<uint64_t, Held> held_;
    struct Seen {
        uint64_t when, frame;
    };
    std::unordered_map<uint64_t, Seen> seen_;  // by hash, shapes without a picture
    uint64_t clock_ = 0;
};

}  // namespace engine
