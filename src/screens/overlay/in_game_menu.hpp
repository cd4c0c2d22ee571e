#pragma once
// The menu the player opens inside the world: one flag per language, the music and
// effect volumes, the guild, friends and rankings screens, back and exit. It changes the
// volumes itself; everything that reaches beyond it (another language, another screen,
// leaving) goes through the small Actions interface its owner gives it. It lives in the
// head-up layer, 300 x 332 head-up units, as a window of the world's stack that neither
// holds the world's input nor shuts out the map, as the bag does; hidden until toggled.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/window_stack.hpp"

namespace tavri {

class InGameMenu : public engine::StackWindow {
public:
    static constexpr float W = 300, H = 332;
    static constexpr float FLAG_X = 14, FLAG_STEP = 40, FLAG_Y = 40, FLAG_SCALE = 0.6f;
    static constexpr float VOLUME_Y = 84, VOLUME_STEP = 46, SLIDER_W = 268, SLIDER_H = 16;
    static constexpr float VOLUME_STEP_VALUE = 0.05f;
    static constexpr int OPEN_SFX = 1, CLOSE_SFX = 2;

    // What the menu asks of the world screen.
    class Actions {
    public:
        virtual ~Actions() = default;
        // Sets the language and builds the world screen again in it.
        virtual void switch_language(std::string_view code) = 0;
        virtual void open_guild() = 0;
        virtual void open_friends() = 0;
        virtual void open_ranking() = 0;
        virtual void quit_to_menu() = 0;
    };

    // `stack` is where the menu opens.
    InGameMenu(Actions& actions, engine::WindowStack& stack);

    // Opens or closes the menu: sound 1 when opened, 2 when closed. The back button and
    // Escape do this too.
    void toggle();
    // Opening shows the volumes as they are now.
    void on_open() override;
    void escape() override { toggle(); }

    engine::Label& title() { return *title_; }
    // One per language, in the order of Lang's codes.
    const std::vector<engine::TextureButton*>& flags() const { return flags_; }
    engine::HSlider& music_slider() { return *music_; }
    engine::HSlider& sfx_slider() { return *sfx_; }
    engine::Button& guild_button() { return *guild_; }
    engine::Button& friends_button() { return *friends_; }
    engine::Button& ranking_button() { return *ranking_; }
    engine::Button& back_button() { return *back_; }
    engine::Button& exit_button() { return *exit_; }

    bool gui_input(const engine::InputEvent& e) override;

private:
    engine::Button* button(const std::string& text, engine::Rect r);
    void read_volumes();

    Actions& actions_;
    engine::WindowStack& stack_;
    engine::Label* title_ = nullptr;
    std::vector<engine::TextureButton*> flags_;
    engine::HSlider *music_ = nullptr, *sfx_ = nullptr;
    engine::Button *guild_ = nullptr, *friends_ = nullptr, *ranking_ = nullptr, *back_ = nullptr, *exit_ = nullptr;
};

}  // namespace tavri
