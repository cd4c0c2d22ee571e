#include "screens/main_menu_preview.hpp"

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
    float cell = float(Assets::TILE) * scale_;
    engine::Rect r = global_rect();
    // The figure stands in the lower part of its cell; lift it a little so it sits centred.
    engine::Vec2 origin{r.x + (r.w - cell) / 2, r.y + (r.h - cell) / 2 - cell * 0.1f};
    outfit_->draw(canvas, origin, scale_);
}

}  // namespace tavri
