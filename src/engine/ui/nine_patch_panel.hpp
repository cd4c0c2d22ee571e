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
};

}  // namespace engine
