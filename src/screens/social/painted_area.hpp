#pragma once
// A control that draws what its owner paints: dots, paper, rings and other shapes of the
// social windows that are no picture. The painter gets the control's rectangle in the
// drawing units of its scaled ancestor and the tree's modulation to apply.
#include <functional>

#include "engine/ui/control.hpp"

namespace tavri {

class PaintedArea : public engine::Control {
public:
    using Painter = std::function<void(engine::Canvas&, const engine::Rect& r, engine::Color tint)>;

    explicit PaintedArea(Painter painter, MouseFilter filter = MouseFilter::ignore);
    void draw(engine::Canvas& canvas) override;

    // A status dot: green while online, grey while not.
    static constexpr engine::Color ONLINE{0.35f, 1.0f, 0.45f, 1}, OFFLINE{0.45f, 0.45f, 0.45f, 1};
    static PaintedArea* add_dot(engine::Control& parent, engine::Vec2 centre, float radius, bool online);

private:
    Painter painter_;
};

}  // namespace tavri
