#pragma once
// A character's figure inside the head-up display: an outfit built from a look record,
// standing and facing down, drawn at a scale from the control's corner and animated each
// frame. Our figures reach above their cell (the head is drawn there); `top` tells how far,
// so a frame can show the head.
#include <memory>

#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"

namespace tavri {

class Outfit;

class OutfitFigure : public engine::Control {
public:
    static constexpr float CELL = 64;  // the outfit's own cell

    OutfitFigure(const engine::Json& look, float scale);
    ~OutfitFigure() override;

    void set_look(const engine::Json& look);
    void set_scale(float s);
    float figure_scale() const { return scale_; }
    // The top of the highest picture, in the outfit's own units from its cell's top (0 or less).
    float top() const { return top_; }
    Outfit& outfit() { return *outfit_; }

    void process(double dt) override;
    void draw(engine::Canvas& canvas) override;

private:
    void measure();

    std::unique_ptr<Outfit> outfit_;
    float scale_ = 1, top_ = 0;
};

}  // namespace tavri
