/*
 * Moves one child up and down behind a clipped window. Wheel, drag, layout and ensure_visible()
 * all end in set_scroll(), which clamps the offset, places the child and signals a changed view.
 * The range comes from the child's minimum height, so the offset is clamped again at each layout.
 */
#include "engine/ui/scroll_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/gui_root.hpp"

namespace engine {

ScrollContainer::ScrollContainer() { clip_contents = true; }

float ScrollContainer::max_scroll() const {
    Control* c = content();
    if (!c) return 0;
    return std::max(0.f, c->minimum_size().y + 2 * edge - size().y);
}

void ScrollContainer::set_scroll(float y) {
    // NaN would pass through the clamp and stick in scroll_, so a non-finite offset is dropped.
    if (!std::isfinite(y)) return;
    scroll_ = std::clamp(y, 0.f, max_scroll());
    if (Control* c = content()) c->set_position({0, edge - scroll_});
    Rect v = visible_content_rect();
    if (!(v == last_view_)) {
        // Stored before the signal, so a handler that scrolls again compares against the new view.
        last_view_ = v;
        view_changed.emit(v);
    }
}

void ScrollContainer::ensure_visible(const Control& c) {
    Control* ct = content();
    if (!ct || !ct->is_ancestor_of(&c)) return;
    float top = c.global_position().y - ct->global_position().y;
    float bottom = top + c.size().y;
    // With no edge, a view 100 high at scroll 0 and a child spanning 150 to 180 scroll to 180 -
    // 100 = 80.
    if (top < scroll_) set_scroll(top);
    else if (bottom + 2 * edge > scroll_ + size().y) set_scroll(bottom + 2 * edge - size().y);
}

bool ScrollContainer::takes_drag(const InputEvent& e, Vec2 moved) const {
    if (!e.touch && !drag_with_mouse) return false;
    GuiRoot* r = root();
    float threshold = drag_threshold >= 0 ? drag_threshold : r ? r->drag_threshold : 10;
    return max_scroll() > 0 && std::abs(moved.y) > threshold && std::abs(moved.y) >= std::abs(moved.x);
}

Vec2 ScrollContainer::content_minimum_size() const {
    Control* c = content();
    // Only the width is needed; the height is what scrolls.
    return c ? Vec2{c->minimum_size().x, 0} : Vec2{};
}

void ScrollContainer::arrange() {
    Control* c = content();
    if (!c) return;
    float h = std::max(c->minimum_size().y, size().y - 2 * edge);
    c->set_rect({0, 0, size().x, h});
    set_scroll(scroll_);  // keeps it in range when the content shrinks
}

bool ScrollContainer::gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::wheel:
        if (max_scroll() <= 0) return false;
        set_scroll(scroll_ - e.delta.y * wheel_step);
        return true;
    case T::pointer_down:
        if (!e.touch && !drag_with_mouse) return false;
        dragging_ = true;
        drag_from_ = e.pos.y;
        scroll_from_ = scroll_;
        return true;
    case T::pointer_move:
        if (!dragging_) return false;
        // Measured from the press, not the last move: pressed at 200 with scroll 30, a move to 150
        // gives 30 - (150 - 200) = 80.
        set_scroll(scroll_from_ - (e.pos.y - drag_from_));
        return true;
    case T::pointer_up:
    case T::pointer_cancel:
        if (!dragging_) return false;
        dragging_ = false;
        return true;
    default:
        return false;
    }
}

void ScrollContainer::draw_over(Canvas& canvas) {
    float ms = max_scroll();
    if (ms <= 0) return;
    Rect r = global_rect();
    float content_h = r.h + ms;
    // A view 200 high with 200 left to scroll gets a bar of 200 * 200 / 400 = 100.
    float bar_h = std::max(16.f, r.h * r.h / content_h);
    float y = r.y + (r.h - bar_h) * (scroll_ / ms);
    if (StyleRef st = style("scroll.bar")) st->draw(canvas, {r.end().x - 6, y, 4, bar_h}, modulate_in_tree());
}

}  // namespace engine
