/*
 * Wraps an outfit as a control that ignores the mouse and passes process and draw on to it. Both
 * the constructor and set_look replace a look that is not an object with an empty one, set the
 * standing pose facing down, and then measure the pictures again.
 */
#include "screens/hud/outfit_figure.hpp"

#include <algorithm>

#include "core/assets.hpp"
#include "core/outfit.hpp"

namespace tavri {

OutfitFigure::OutfitFigure(const engine::Json& look, float scale)
    : outfit_(Outfit::from_data(look.is_object() ? look : engine::Json::object())) {
    mouse_filter = MouseFilter::ignore;
    outfit_->set_state("down", false);
    set_scale(scale);
    measure();
}

OutfitFigure::~OutfitFigure() = default;

void OutfitFigure::set_look(const engine::Json& look) {
    outfit_->set_data(look.is_object() ? look : engine::Json::object());
    outfit_->set_state("down", false);
    measure();
}

void OutfitFigure::set_scale(float s) {
    scale_ = s;
    set_size({CELL * s, CELL * s});
}

void OutfitFigure::measure() {
    // Starting from 0 means that only pictures reaching above the cell count: offsets of 5 and -20
    // give -20.
    top_ = 0;
    for (const auto& p : outfit_->pictures()) {
        const SpritePicture& pic = Assets::instance().sprite(p.pack, p.tex_id);
        if (!pic.empty()) top_ = std::min(top_, float(pic.off_y));
    }
}

void OutfitFigure::process(double dt) { outfit_->process(dt); }

void OutfitFigure::draw(engine::Canvas& canvas) { outfit_->draw(canvas, global_position(), scale_); }

}  // namespace tavri
