#pragma once
// The small pop-up menu of a tapped player.
#include <string>

#include "engine/core/vec2.hpp"
#include "engine/ui/stack_window.hpp"
#include "screens/social/player_action.hpp"

namespace engine {
class Button;
class Label;
class ShadeRect;
}  // namespace engine

namespace tavri {

// The pop-up beside another player's figure: the name on top (red while that player has
// PvP on) and one button per action. A clear shade over the whole view keeps the map from
// taking the press and closes the menu when pressed; a button closes it and runs its
// action. It lives on the world's window stack and scales with the view's height.
class PlayerMenu : public engine::StackWindow {
public:
    static constexpr float W = 170, TOP = 34, ROW = 34, BOTTOM = 6, BUTTON_W = 150, BUTTON_H = 30;
    static constexpr float GAP = 8, EDGE = 4;
    static constexpr engine::Color NAME_COLOR{0.6f, 0.8f, 1.0f, 1}, PVP_NAME_COLOR{1.0f, 0.45f, 0.4f, 1};

    PlayerMenu();

    // Fills the menu for a player; `beside` is the figure's right side at its middle height
    // in view pixels. The caller opens it on the stack.
    void show_for(const std::string& name, bool pvp, PlayerActionList actions, engine::Vec2 beside);

    const std::string& player() const { return player_; }
    const engine::Label& name_label() const { return *name_; }
    size_t button_count() const { return buttons_.size(); }
    engine::Button& button(size_t i) const { return *buttons_[i]; }
    const engine::Control& panel() const { return *panel_; }
    void arrange() override;

private:
    void run(size_t i);

    std::string player_;
    PlayerActionList actions_;
    engine::Vec2 beside_{0, 0};
    engine::ShadeRect* shade_ = nullptr;
    engine::Control* panel_ = nullptr;
    engine::Control* frame_ = nullptr;
    engine::Label* name_ = nullptr;
    std::vector<engine::Button*> buttons_;
};

}  // namespace tavri
