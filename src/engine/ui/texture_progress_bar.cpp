/*
 * Draws a bar as three layers: under, then progress cut by a clip, then over. ratio() turns the
 * value into a share from 0 to 1, progress_rect() turns that into a local rectangle, and draw()
 * moves it to global coordinates.
 */
#include "engine/ui/texture_progress_bar.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float TextureProgressBar::ratio() const {
    // An empty or reversed range shows an empty bar and avoids a division by zero.
    if (max_value <= min_value || !std::isfinite(value)) return 0;
    return std::clamp((value - min_value) / (max_value - min_value), 0.f, 1.f);
}

Rect TextureProgressBar::progress_rect() const {
    Vec2 s = size();
    float k = ratio();
    switch (fill) {
    // A bar 200 wide at ratio 0.25 covers x from 150 to 200.
    case Fill::right_to_left: return {s.x * (1 - k), 0, s.x * k, s.y};
    case Fill::bottom_to_top: return {0, s.y * (1 - k), s.x, s.y * k};
    case Fill::top_to_bottom: return {0, 0, s.x, s.y * k};
    default: return {0, 0, s.x * k, s.y};
    }
}

Vec2 TextureProgressBar::content_minimum_size() const {
    if (nine_patch_stretch) return {stretch_margins.left + stretch_margins.right, stretch_margins.top + stretch_margins.bottom};
    Vec2 m;
    for (const TextureRef& t : {under, progress, over})
        if (t) m = {std::max(m.x, float(t->width())), std::max(m.y, float(t->height()))};
    return m;
}

void TextureProgressBar::draw(Canvas& canvas) {
    Rect r = global_rect();
    Color mod = modulate_in_tree();
    auto whole = [&](const TextureRef& t, Color tint) {
        if (!t) return;
        if (nine_patch_stretch) canvas.draw_nine_slice(t, r, stretch_margins, tint * mod);
        else {
            DrawOptions o;
            o.modulate = tint * mod;
            canvas.draw(t, r.pos(), o);
        }
    };
    whole(under, tint_under);
    if (progress && ratio() > 0) {
        Rect p = progress_rect();
        Rect clip{r.x + p.x, r.y + p.y, p.w, p.h};
        // Rounds both edges rather than the width: x 10.4 with width 20.3 ends at 30.7, giving
        // edges 10 and 31 and a width of 21.
        clip = {std::round(clip.x), std::round(clip.y), std::round(clip.end().x) - std::round(clip.x),
                std::round(clip.end().y) - std::round(clip.y)};
        canvas.push_clip(clip);
        whole(progress, tint_progress);
        canvas.pop_clip();
    }
    whole(over, tint_over);
}

}  // namespace engine
