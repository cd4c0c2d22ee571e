#pragma once
// The screen over the world while the player is dead: a black shade that takes every
// click, the title and the respawn line fading in one after the other, and a fade-out
// when the player is back. Sizes follow the view's height. The world's frame runs the
// fades, so they also run without an interface (tests).
#include <memory>
#include <optional>

#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"

namespace tavri {

class DeathScreen : public engine::Control {
public:
    static constexpr int SFX = 16;
    static constexpr float SHADE = 0.85f;
    static constexpr double SHADE_IN = 0.9, TITLE_AT = 0.4, TITLE_IN = 0.6, LINE_IN = 0.4, FADE_OUT = 0.8;

    // Puts a new screen over everything in `host` except open confirm boxes.
    static DeathScreen* open(engine::Control& host);
    // Interface scale of a view height, shared with the confirm box.
    static float scale_for(float view_height);

    DeathScreen();
    void fade_out();
    bool fading_out() const { return out_.has_value(); }
    engine::Label& title() { return *title_; }
    engine::Label& line() { return *line_; }
    // Opacity of the shade now.
    float shade_alpha() const;

    // Runs the fades; false once the fade-out is over and the screen should go.
    bool advance(double dt);
    void arrange() override;
    void draw(engine::Canvas& canvas) override;
    bool gui_input(const engine::InputEvent&) override { return true; }

private:
    engine::Label* title_ = nullptr;
    engine::Label* line_ = nullptr;
    double age_ = 0;
    std::optional<double> out_;
};

}  // namespace tavri
