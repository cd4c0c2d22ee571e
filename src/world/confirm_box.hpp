#pragma once
// A modal yes/no question over the world: a shade that takes every click below it, a
// panel with a title, a rich-text body and two buttons. Confirm closes the box and then
// runs its action; cancel closes it and then runs the cancel action when there is one.
// The caller may also close it itself when the question no longer applies.
#include <functional>
#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/window_stack.hpp"

namespace tavri {

class ConfirmBox : public engine::StackWindow {
public:
    static constexpr engine::Color TITLE_COLOR{1, 0.85f, 0.35f, 1};
    static constexpr float MAX_W = 420, H = 300, BUTTON_H = 38;
    static constexpr int OPEN_SFX = 1, CANCEL_SFX = 2;

    // Opens a box on top of everything in `host`.
    static ConfirmBox* open(engine::Control& host, const std::string& title, const std::string& body,
                            const std::string& confirm_text, std::function<void()> on_confirm,
                            engine::Color title_color = TITLE_COLOR, std::function<void()> on_cancel = {},
                            const std::string& cancel_text = "Batal");
    // The same, on a window stack: the world waits while it is open, Escape cancels it.
    static ConfirmBox* open(engine::WindowStack& stack, engine::Control& host, const std::string& title,
                            const std::string& body, const std::string& confirm_text, std::function<void()> on_confirm,
                            engine::Color title_color = TITLE_COLOR, std::function<void()> on_cancel = {},
                            const std::string& cancel_text = "Batal");

    ConfirmBox(const std::string& title, const std::string& body, const std::string& confirm_text,
               std::function<void()> on_confirm, engine::Color title_color, std::function<void()> on_cancel,
               const std::string& cancel_text);

    // Closes the box without running either action.
    void close();
    void confirm();
    void cancel();
    void escape() override { cancel(); }

    engine::Label& title() { return *title_; }
    engine::RichLabel& body() { return *body_; }
    engine::Button& confirm_button() { return *yes_; }
    engine::Button& cancel_button() { return *no_; }
    engine::Control& panel() { return *panel_; }
    // Panel width in interface units before scaling, for a view size.
    static float panel_width(engine::Vec2 view);

    void arrange() override;

private:
    std::function<void()> on_confirm_, on_cancel_;
    engine::ShadeRect* shade_ = nullptr;
    engine::PanelContainer* panel_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::RichLabel* body_ = nullptr;
    engine::Button *yes_ = nullptr, *no_ = nullptr;
    bool closed_ = false;
};

}  // namespace tavri
