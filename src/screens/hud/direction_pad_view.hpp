#pragma once
// The direction pad on the screen: its picture stretched over the pad's square, drawn
// fainter while idle. A left press or a touch on it takes the pointer until its release,
// so a walk goes on while the finger slides off the pad; each press and drag tells the
// rules where it is, and `steered` reports every change of the direction held.
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "screens/hud/direction_pad_rules.hpp"

namespace tavri {

class DirectionPadView : public engine::Control {
public:
    DirectionPadView();

    // (0, 0) when the walk stops.
    engine::Signal<engine::Cell> steered;

    const DirectionPadRules& pad() const { return pad_; }
    bool has_picture() const { return picture_ != nullptr; }
    // Switching the pad off ends a walk at once.
    void stop();

    bool gui_input(const engine::InputEvent& e) override;
    void draw(engine::Canvas& canvas) override;

private:
    void feed(DirectionPadRules::Event ev, engine::Vec2 at);

    DirectionPadRules pad_;
    engine::TextureRef picture_;
    bool held_ = false;
    int pointer_ = 0;
};

}  // namespace tavri
