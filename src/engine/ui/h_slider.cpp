/*
 * Turns pointer positions and arrow keys into a value, and that value back into a picture. Both
 * kinds of input end in set_value, which snaps, limits and announces the change. draw places the
 * grabber from ratio(), the reverse of the mapping in set_from_x, so the two must change together.
 */
#include "engine/ui/h_slider.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

HSlider::HSlider(float mn, float mx, float st) : min_value(mn), max_value(std::max(mn, mx)), step(st) {
    focus_mode = FocusMode::all;
    value_ = min_value;
}

void HSlider::set_value(float v, bool emit) {
    if (!std::isfinite(v)) return;
    // Steps count from min_value, and the limit comes after the rounding. With 0..10 and step 4, 9
    // gives 8, while 10 rounds to 12 and is cut to 10, so the maximum stays reachable off the step
    // grid.
    if (step > 0) v = min_value + std::round((v - min_value) / step) * step;
    v = std::clamp(v, min_value, max_value);
    // No signal for an unchanged value: a drag inside one step stays silent.
    if (v == value_) return;
    value_ = v;
    if (emit) value_changed.emit(v);
}

float HSlider::ratio() const { return max_value > min_value ? (value_ - min_value) / (max_value - min_value) : 0; }

void HSlider::set_from_x(float x) {
    // The grabber's middle travels from half a grabber inside the left edge to half inside the
    // right. At width 116 and grabber 16 the span is 100, so x 58 gives t 0.5. The lower bound of
    // 1 prevents a division by zero in a narrow control.
    float span = std::max(1.f, size().x - grabber_size);
    float t = std::clamp((x - grabber_size / 2) / span, 0.f, 1.f);
    set_value(min_value + t * (max_value - min_value));
}

bool HSlider::gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    if (!editable) return e.is_pointer();
    switch (e.type) {
    case T::pointer_down:
        if (e.button != MouseButton::left) return false;
        dragging_ = true;
        set_from_x(e.pos.x);
        return true;
    case T::pointer_move:
        if (dragging_) set_from_x(e.pos.x);
        return dragging_;
    case T::pointer_up:
    case T::pointer_cancel:
        if (dragging_) drag_ended.emit();
        dragging_ = false;
        return true;
    case T::wheel:
        return false;  // leave the wheel to a scroll container
    case T::key: {
        if (!e.pressed || (e.key != Key::left && e.key != Key::right)) return false;
        // Without steps a key press moves a twentieth of the range, 5 for 0..100.
        float s = step > 0 ? step : (max_value - min_value) / 20;
        set_value(value_ + (e.key == Key::right ? s : -s));
        return true;
    }
    default:
        return false;
    }
}

void HSlider::draw(Canvas& canvas) {
    Rect r = global_rect();
    float th = std::max(4.f, grabber_size / 2.5f);
    Rect track{r.x, std::round(r.center().y - th / 2), r.w, th};
    if (StyleRef t = style("slider.track")) t->draw(canvas, track, modulate_in_tree());
    float gx = r.x + ratio() * (r.w - grabber_size);
    // The fill ends under the grabber's middle, so the grabber covers the seam.
    Rect fill{track.x, track.y, gx + grabber_size / 2 - track.x, th};
    if (StyleRef f = style("slider.fill"); f && fill.w > 1) f->draw(canvas, fill, modulate_in_tree());
    Rect grab{std::round(gx), std::round(r.center().y - grabber_size / 2), grabber_size, grabber_size};
    if (StyleRef g = style("slider.grabber")) g->draw(canvas, grab, modulate_in_tree());
    if (has_focus()) canvas.outline_rect(grab.grow(2), color("check", {0.95f, 0.8f, 0.3f, 1}), 1);
}

}  // namespace engine
