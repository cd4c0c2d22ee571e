#include "engine/ui/nine_patch_panel.hpp"

namespace engine {

NinePatchPanel::NinePatchPanel(TextureRef t, Margins s) : texture(std::move(t)), slice(s) {}

Vec2 NinePatchPanel::content_minimum_size() const { return {slice.left + slice.right, slice.top + slice.bottom}; }

void NinePatchPanel::draw(Canvas& canvas) {
    canvas.draw_nine_slice(texture, global_rect(), slice, modulate_in_tree(), draw_center);
}

}  // namespace engine
