#pragma once
// The seed menu: a dimmed screen with a panel listing every crop of the farming table as
// a button (its seeds in the bag, growing time and level), disabled when the player has
// no seed or too low a level, and a cancel button. Farming opens and closes it on the
// world's window stack; neither a tap on the dim nor a key closes it.
#include "engine/ui/stack_window.hpp"

namespace tavri {

class Farming;

class FarmSeedMenu : public engine::StackWindow {
public:
    static constexpr int LAYER = 17;
    static constexpr float WIDTH = 360, ROW = 40, BUTTON_W = 320, BUTTON_H = 34, DIM = 0.45f, DISABLED_ALPHA = 0.55f;

    explicit FarmSeedMenu(Farming& farming);

    // Shows the menu rebuilt for the farming's current plot, or hides it.
    void show(bool open);
    engine::Control* panel() const { return panel_; }
    void escape() override {}
    void arrange() override;

private:
    void rebuild();

    Farming& farming_;
    engine::Control* panel_ = nullptr;
};

}  // namespace tavri
