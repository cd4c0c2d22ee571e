/*
 * Paints its rectangle in one colour and consumes the pointer events it receives, emitting clicked
 * when one is a press.
 */
#include "engine/ui/shade_rect.hpp"

namespace engine {

ShadeRect::ShadeRect(Color c) : fill(c) {
    modal = true;
    set_anchors_preset(Preset::full_rect);
}

bool ShadeRect::gui_input(const InputEvent& e) {
    if (e.type == InputEvent::Type::pointer_down) clicked.emit();
    return e.is_pointer();
}

void ShadeRect::draw(Canvas& canvas) { canvas.fill_rect(global_rect(), fill * modulate_in_tree()); }

}  // namespace engine
