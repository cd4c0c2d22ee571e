#pragma once
#include "engine/ui/base_button.hpp"
#include "engine/ui/text_painter.hpp"

namespace engine {

// A button with a text and/or an icon on a per-state style ("button.normal", ".hover",
// ".pressed", ".disabled", ".focus" drawn over when focused) and per-state text colours
// ("font_color", "font_hover", "font_pressed", "font_disabled"). The style prefix can be
// changed so one theme holds several kinds of button.
class Button : public BaseButton {
public:
    explicit Button(std::string text = {}, TextureRef icon = nullptr);
    std::string text;
    TextureRef icon;
    Vec2 icon_size{0, 0};  // 0 = the icon's own size
    std::string style_prefix = "button";
    HAlign h_align = HAlign::center;
    // Pressed look moves the content down a pixel, as a raised button being pushed.
    float press_offset = 1;

    Vec2 content_minimum_size() const override;
    std::optional<TextPlace> text_place() const override;
    void draw(Canvas& canvas) override;

protected:
    // Where the content goes inside a rect (the style's margins taken off).
    Rect content_rect(const Rect& r) const;
    StyleRef current_style() const;
    TextStyle text_style() const;
    Vec2 icon_draw_size() const;
};

}  // namespace engine
