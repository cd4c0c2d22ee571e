#pragma once
// The control that shows the world: fills the screen behind every window, draws the map
// frame under the world's camera and turns a press of the left button into a tap on the
// world point under the pointer. Other pointer events pass through.
#include "engine/ui/control.hpp"

namespace tavri {

class World;

class WorldView : public engine::Control {
public:
    explicit WorldView(World& world);
    void draw(engine::Canvas& canvas) override;
    bool gui_input(const engine::InputEvent& e) override;

private:
    World& world_;
};

}  // namespace tavri
