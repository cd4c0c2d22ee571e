#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// A bar made of pictures: the under picture (the empty bar), the progress picture shown
// up to the value (cut, never squeezed, so its art stays in place), and the over picture
// (a frame). With nine-patch stretch, each picture is cut in nine by `stretch_margins`
// and stretched to the control's size first. Fills left to right (or bottom to top).
class TextureProgressBar : public Control {
public:
    enum class Fill { left_to_right, right_to_left, bottom_to_top, top_to_bottom };
    TextureRef under, progress, over;
    Color tint_under{1, 1, 1, 1}, tint_progress{1, 1, 1, 1}, tint_over{1, 1, 1, 1};
    float min_value = 0, max_value = 100;
    float value = 0;
    Fill fill = Fill::left_to_right;
    bool nine_patch_stretch = false;
    Margins stretch_margins;

    float ratio() const;
    // The part of the control the progress covers, local coordinates.
    Rect progress_rect() const;
    Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;
};

}  // namespace engine
