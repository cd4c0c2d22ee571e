#pragma once
// A small window for a screen this build does not have yet: its title, one line saying
// what the screen will do and that it is not in this version, and a close button. It sits
// on the world's window stack like any window, so the world waits while it is open.
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/stack_window.hpp"

namespace tavri {

class StandInWindow : public engine::StackWindow {
public:
    static constexpr engine::Vec2 SIZE{300, 150};

    StandInWindow(std::string title, std::string about);

    const std::string& title() const { return title_; }
    const std::string& about() const { return about_; }
    void arrange() override;

private:
    std::string title_, about_;
    engine::Control* panel_ = nullptr;
};

}  // namespace tavri
