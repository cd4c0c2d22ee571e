#pragma once
#include <functional>

#include "engine/ui/control.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text_painter.hpp"

namespace engine {

// Text with markup (RichText): colours, bold, inline pictures and links. Wraps at its
// width when autowrap is on; lines keep text and pictures centred on one another. The
// pointer passes through it except on links, whose press emits link_clicked with the
// link's value. visible_characters shows only the first n characters (pictures count
// as one) for typing effects.
class RichLabel : public Control {
public:
    explicit RichLabel(std::string markup = {});
    void set_text(std::string markup);
    const std::string& text() const { return markup_; }
    bool autowrap = true;
    // False: the label keeps the size it is given and clips what does not fit.
    bool fit_content = true;
    long visible_characters = -1;
    int outline_override = -1;
    // Pictures by name; the default resolver is used when this is unset.
    std::function<TextureRef(const std::string&)> images;
    static std::function<TextureRef(const std::string&)>& default_images();
    Signal<const std::string&> link_clicked;

    // One laid-out piece, in local coordinates.
    struct Run {
        Rect rect;
        size_t span;
        std::string text;
        TextureRef image;
        size_t first_char;  // visible characters before it
    };
    const std::vector<Run>& runs() const;
    const std::vector<RichText::Span>& spans() const { return spans_; }
    size_t total_characters() const;
    // The link under a local point, or "".
    std::string link_at(Vec2 p) const;

    Vec2 content_minimum_size() const override;
    std::optional<TextPlace> text_place() const override;
    bool gui_input(const InputEvent& e) override;
    void draw(Canvas& canvas) override;

private:
    TextStyle span_style(const RichText::Span& sp) const;
    void relayout() const;
    // Interface units to screen pixels, as the canvas will have it when this is drawn.
    float draw_scale() const;
    std::string markup_;
    std::vector<RichText::Span> spans_;
    mutable std::vector<Run> runs_;
    mutable float laid_width_ = -1;
    mutable float laid_scale_ = 0;
    mutable Vec2 laid_size_;
    mutable size_t total_chars_ = 0;
    std::string pressed_link_;
};

}  // namespace engine
