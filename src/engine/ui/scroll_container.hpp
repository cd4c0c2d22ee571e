#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// Shows a tall child through a window that scrolls vertically: the wheel scrolls it, a
// finger drags it (taking over a press on a button inside once it moves past the drag
// threshold, so a tap still presses and a drag never does), and the content outside is
// clipped and not drawn. The child gets the container's width and at least its height.
// view_changed tells lazy lists which part of the content is in view.
class ScrollContainer : public Control {
public:
    ScrollContainer();
    float scroll() const { return scroll_; }
    void set_scroll(float y);
    float max_scroll() const;
    float wheel_step = 48;
    bool drag_with_mouse = false;  // mouse drags scroll too (not only touch)
    // Room kept above and below the content inside the clip, for what is drawn round its
    // edges (the outline of text that starts at the very top).
    float edge = 0;
    float drag_threshold = -1;     // units a press travels before it scrolls; -1 takes the root's
    Control* content() const { return children().empty() ? nullptr : children().front().get(); }
    // The part of the content in view, in the content's own coordinates.
    Rect visible_content_rect() const { return {0, scroll_ - edge, size().x, size().y}; }
    // Scrolls the least needed to bring a descendant fully into view.
    void ensure_visible(const Control& c);
    Signal<const Rect&> view_changed;

    bool is_scroll_container() const override { return true; }
    bool takes_drag(const InputEvent& e, Vec2 moved) const override;
    Vec2 content_minimum_size() const override;
    void arrange() override;
    bool gui_input(const InputEvent& e) override;
    void draw_over(Canvas& canvas) override;

private:
    float scroll_ = 0;
    bool dragging_ = false;
    float drag_from_ = 0, scroll_from_ = 0;
    Rect last_view_;
};

}  // namespace engine
