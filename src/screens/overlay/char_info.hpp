#pragma once
// The character window as the screen table knows it: one toggle shows and hides it, it
// sits right of the left panel, and it follows a new look of the character.
#include <memory>

#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/char_info_window.hpp"

namespace tavri {

class CharInfo : public CharacterScreen {
public:
    // The window's top edge in the head-up layer.
    static constexpr float TOP = 36;
    CharInfo(HudFrame& frame, CharInfoWindow& window);

    bool is_open() const override;
    void close() override;
    void toggle() override;
    void layout(const LandscapeGeometry& g, engine::Vec2 vs) override;

private:
    CharInfoWindow* window() const { return life_.expired() ? nullptr : window_; }

    HudFrame& frame_;
    CharInfoWindow* window_;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
