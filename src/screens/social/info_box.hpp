#pragma once
// A box of read-only information over the world.
#include <string>

#include "engine/ui/stack_window.hpp"

namespace engine {
class Button;
class Label;
class RichLabel;
class ScrollContainer;
class ShadeRect;
}  // namespace engine

namespace tavri {

// A titled panel of markup text with one "Tutup" button, over a half-dark shade that keeps
// the world from taking the pointer. It scales with the view's height and shrinks on a
// low view; a text taller than the box scrolls. One box serves every text: showing it
// again replaces what it says and starts at its top.
class InfoBox : public engine::StackWindow {
public:
    static constexpr float W = 360, MAX_H = 380, PAD = 16, BUTTON_W = 120, BUTTON_H = 32;
    static constexpr engine::Color TITLE_COLOR{1, 0.85f, 0.35f, 1};
    static constexpr int OPEN_SFX = 1, CLOSE_SFX = 2;

    InfoBox();
    // Fills the box; the caller opens it on the stack.
    void show(const std::string& title, const std::string& body);

    const engine::Label& title_label() const { return *title_; }
    const engine::RichLabel& body_label() const { return *body_; }
    engine::ScrollContainer& body_scroll() const { return *scroll_; }
    engine::Button& close_button() const { return *close_btn_; }
    void on_open() override;
    void arrange() override;

private:
    engine::ShadeRect* shade_ = nullptr;
    engine::Control* panel_ = nullptr;
    engine::Control* frame_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::ScrollContainer* scroll_ = nullptr;
    engine::RichLabel* body_ = nullptr;
    engine::Button* close_btn_ = nullptr;
};

}  // namespace tavri
