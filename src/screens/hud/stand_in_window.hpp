#pragma once
// A small window for a screen this build does not have yet: its title, one line saying
// what the screen will do and that it is not in this version, and a close button. A screen
// that only works online on the dedicated server shows its online-only notice instead
// while the game is not, and asks nothing of anyone. It sits on the world's window stack
// like any window, so the world waits while it is open.
#include <functional>
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/stack_window.hpp"

namespace tavri {

class StandInWindow : public engine::StackWindow {
public:
    static constexpr engine::Vec2 SIZE{300, 150};
    static constexpr engine::Vec2 NOTICE_SIZE{340, 200};

    StandInWindow(std::string title, std::string about);

    // `notice` (markup) is shown instead of what the screen does while `online` is false,
    // asked each time the window opens.
    void set_online_only(std::string notice, std::function<bool()> online);

    const std::string& title() const { return title_; }
    const std::string& about() const { return about_; }
    // The online-only notice is what the window shows now.
    bool shows_notice() const { return notice_ && notice_->visible; }
    const engine::RichLabel* notice() const { return notice_; }
    void on_open() override;
    void arrange() override;

private:
    engine::Vec2 box() const { return notice_ ? NOTICE_SIZE : SIZE; }
    void place();

    std::string title_, about_;
    std::function<bool()> online_;
    engine::Control* panel_ = nullptr;
    engine::Label *title_label_ = nullptr, *about_label_ = nullptr;
    engine::RichLabel* notice_ = nullptr;
    engine::Control* close_btn_ = nullptr;
};

}  // namespace tavri
