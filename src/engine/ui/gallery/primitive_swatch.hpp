#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// The gallery's sheet of drawing primitives: filled and outlined rectangles, a rounded
// box with a border, a circle, a ring, thick lines, a star polygon and two gradients.
class PrimitiveSwatch : public Control {
public:
    PrimitiveSwatch();
    void draw(Canvas& canvas) override;
};

}  // namespace engine
