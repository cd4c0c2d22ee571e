#pragma once
// The skull over a PvP-flagged avatar: a child node of the avatar holding its picture;
// the avatar's drawing paints it above the head.
#include "engine/core/node.hpp"
#include "engine/gfx/sprite.hpp"

namespace tavri {

class PvpMark : public engine::Node {
public:
    static constexpr const char* NAME = "PvpMark";
    static constexpr int LAYER = 20;

    explicit PvpMark(engine::TextureRef sheet);
    engine::Sprite sprite;
    // Centred 32 px right of and 125.5 px above the avatar's foot point.
    void draw(engine::Canvas& canvas, engine::Vec2 foot) const;
    // The mark's picture from its sheet, nullptr when the sheet is not there.
    static engine::TextureRef sheet();
};

}  // namespace tavri
