/*
 * Wraps an Outfit as a control: the outfit advances its own animation in process(), and draw()
 * measures its pictures anew on each call to fit them into the control's rectangle.
 */
#include "screens/title/main_menu_preview.hpp"

#include <algorithm>

#include "core/assets.hpp"

namespace tavri {

MainMenuPreview::MainMenuPreview(const engine::Json& look, float figure_scale)
    : outfit_(Outfit::from_data(look)), scale_(figure_scale) {
    mouse_filter = MouseFilter::ignore;
    float cell = float(Assets::TILE) * scale_;
    custom_minimum_size = {cell, cell};
    outfit_->set_state("down", false);
}

void MainMenuPreview::face(const std::string& dir) { outfit_->set_state(dir, false); }

void MainMenuPreview::process(double dt) { outfit_->process(dt); }

void MainMenuPreview::draw(engine::Canvas& canvas) {
    // The pictures reach out of their cell (a head above it); centre what is drawn, not the cell.
    float x0 = 0, y0 = 0, x1 = float(Assets::TILE), y1 = float(Assets::TILE);
    bool any = false;
    for (const auto& p : outfit_->pictures()) {
        const SpritePicture& pic = Assets::instance().sprite(p.pack, p.tex_id);
        if (pic.empty()) continue;
        float px = float(pic.draw_x(p.mirrored)), py = float(pic.off_y);
        // The first picture replaces the starting cell, so the cell counts only when nothing is
        // drawn.
        if (!any) x0 = px, y0 = py, x1 = px + float(pic.w), y1 = py + float(pic.h);
        x0 = std::min(x0, px), y0 = std::min(y0, py);
        x1 = std::max(x1, px + float(pic.w)), y1 = std::max(y1, py + float(pic.h));
        any = true;
    }
    engine::Rect r = global_rect();
    float w = std::max(1.f, x1 - x0), h = std::max(1.f, y1 - y0);
    // The figure shrinks to fit but never grows past scale_: a 32 by 48 box in a 128 by 128
    // rectangle at scale 4 gets min(4, 4, 2.67) = 2.67.
    float s = std::min({scale_, r.w / w, r.h / h});
    engine::Vec2 origin{r.x + (r.w - w * s) / 2 - x0 * s, r.y + (r.h - h * s) / 2 - y0 * s};
    outfit_->draw(canvas, origin, s);
}

}  // namespace tavri
