#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// A framed picture cut in nine: corners keep their size, edges and centre stretch.
class NinePatchPanel : public Control {
public:
    NinePatchPanel(TextureRef t = nullptr, Margins slice = {});
    TextureRef texture;
    Margins slice;
    bool draw_center = true;
    Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;
    // The part of the panel (global units) sure to hide what lies under it: between the
    // left and right cuts from top to bottom, when the picture is opaque there (and in
    // the columns beside, which smooth stretching mixes in) and the panel is drawn at
    // full opacity; empty otherwise.
    Rect opaque_rect() const;
};

}  // namespace engine
