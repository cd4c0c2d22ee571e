#pragma once
// The letter a brand-new character finds on its first entry: a shade that takes every
// click over the whole window, a parchment frame with the title, a scrolling letter that
// greets the character by name and shows the first steps, and one button that puts the
// letter away. It is a window of the world's stack, so the world waits while it is read.
// Sizes follow the window's height as the confirm box's do.
#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/window_stack.hpp"

namespace tavri {

class WelcomeLetter : public engine::StackWindow {
public:
    static constexpr float MAX_W = 470, MAX_H = 400, BUTTON_W = 200, BUTTON_H = 40;
    static constexpr int SFX = 1;
    static constexpr const char* TITLE = "Selamat Datang di Zodava!";
    static constexpr const char* BUTTON = "Mulai Petualangan";
    static constexpr const char* HIGHLIGHT = "#ffd95a";

    // Puts the letter over everything in `host`, opens it on `stack` and plays its sound.
    static WelcomeLetter* open(engine::Control& host, engine::WindowStack& stack, const std::string& name);
    // The chat line (markup) that goes with the letter; the name is shown literally.
    static std::string chat_line(const std::string& name);
    // The letter's markup; the name is shown literally.
    static std::string letter(const std::string& name);

    explicit WelcomeLetter(const std::string& name);
    // Puts the letter away with its sound (the button and Escape do this).
    void finish();
    bool finished() const { return finished_; }
    void escape() override { finish(); }
    // Gone once the stack has taken it off.
    void on_close() override { queue_free(); }

    engine::Label& title() { return *title_; }
    engine::RichLabel& text() { return *text_; }
    engine::Button& start_button() { return *start_; }
    engine::Control& panel() { return *panel_; }
    // The frame's size in letter units for a view, before the height scale.
    static engine::Vec2 frame_size(engine::Vec2 view);

    void arrange() override;

private:
    engine::ShadeRect* shade_ = nullptr;
    engine::PanelContainer* panel_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::ScrollContainer* scroll_ = nullptr;
    engine::RichLabel* text_ = nullptr;
    engine::Button* start_ = nullptr;
    bool finished_ = false;
};

}  // namespace tavri
