/*
 * Draws the skull picture over an avatar's head, as a node that does nothing while hidden or
 * without a texture.
 */
#include "activities/pvp_mark.hpp"

#include "core/assets.hpp"

namespace tavri {

namespace {
constexpr engine::Rect REGION{191, 409, 32, 29};
}

PvpMark::PvpMark(engine::TextureRef sheet_tex) : engine::Node(NAME) {
    sprite.texture = std::move(sheet_tex);
    sprite.region = REGION;
    sprite.filter = engine::Filter::nearest;
    // The offset is the picture's top-left corner: 32 - 16 = 16 across and -125.5 - 14.5 = -140
    // up.
    sprite.offset = {32 - REGION.w / 2, -125.5f - REGION.h / 2};
    set_draw_layer(LAYER);
}

void PvpMark::draw(engine::Canvas& canvas, engine::Vec2 foot) const {
    if (visible() && sprite.texture) sprite.draw(canvas, foot);
}

engine::TextureRef PvpMark::sheet() { return Assets::instance().sheet(33, "atlas_43.4.png"); }

}  // namespace tavri
