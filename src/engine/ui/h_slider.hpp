#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// A horizontal slider: a track, the filled part up to the value and a grabber. Press or
// drag anywhere on it to set the value; left/right keys step it when focused. Values keep
// to min..max and to whole steps (step 0: any value).
class HSlider : public Control {
public:
    HSlider(float min = 0, float max = 100, float step = 1);
    float min_value, max_value, step;
    float value() const { return value_; }
    void set_value(float v, bool emit = true);
    float ratio() const;
    bool editable = true;
    float grabber_size = 16;
    Signal<float> value_changed;
    Signal<> drag_ended;

    Vec2 content_minimum_size() const override { return {60, grabber_size + 4}; }
    bool gui_input(const InputEvent& e) override;
    void draw(Canvas& canvas) override;

private:
    void set_from_x(float local_x);
    float value_ = 0;
    bool dragging_ = false;
};

}  // namespace engine
