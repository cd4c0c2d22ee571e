#pragma once
// A small tab of the head-up display (40 x 26): a framed box with an arrow in its middle
// that turns about its own centre to show which way the tab will slide its panel. A left
// press, not the release, runs it.
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace tavri {

class HudTab : public engine::Control {
public:
    static constexpr engine::Vec2 SIZE{40, 26}, ARROW{20, 11};

    explicit HudTab(std::string tip);

    engine::Signal<> pressed;
    void set_degrees(float d) { degrees_ = d; }
    float degrees() const { return degrees_; }

    bool gui_input(const engine::InputEvent& e) override;
    void draw(engine::Canvas& canvas) override;

private:
    engine::TextureRef box_, arrow_;
    float degrees_ = 0;
};

}  // namespace tavri
