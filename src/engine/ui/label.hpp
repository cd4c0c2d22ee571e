#pragma once
#include "engine/ui/control.hpp"
#include "engine/ui/text_painter.hpp"

namespace engine {

// Text in the theme's font, with outline, alignment, optional word wrap (then the width
// is the control's and the height grows), clipping, and a visible-character count for
// typing effects. Ignores the pointer (set mouse_filter to pass to show a tooltip).
class Label : public Control {
public:
    explicit Label(std::string text = {});
    void set_text(std::string t) { text_ = std::move(t); }
    const std::string& text() const { return text_; }
    HAlign h_align = HAlign::left;
    VAlign v_align = VAlign::center;
    bool autowrap = false;
    bool clip_text = false;
    long visible_characters = -1;  // -1 shows all
    int outline_override = -1;     // -1 takes the theme's outline
    Filter text_filter = Filter::nearest;
    size_t total_characters() const;

    TextStyle text_style() const;
    std::vector<std::string> lines() const;
    Vec2 content_minimum_size() const override;
    std::optional<TextPlace> text_place() const override;
    void draw(Canvas& canvas) override;

private:
    // The lines and their size as last worked out, and what from: labels are laid out and
    // drawn every frame, while their text and font rarely change.
    struct Measured {
        const FontLibrary* library = nullptr;
        uint64_t generation = 0;
        std::string text;
        Font font;
        int outline = 0;
        float width = -1;  // the width wrapped to; -1 unwrapped
        std::vector<std::string> lines;
        Vec2 size;
    };
    const Measured& measured(const TextStyle& s) const;
    std::string text_;
    mutable Measured measured_;
};

}  // namespace engine
