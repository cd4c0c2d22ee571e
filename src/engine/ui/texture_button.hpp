#pragma once
#include "engine/ui/base_button.hpp"

namespace engine {

// A button that is only pictures: one per state (hover, pressed and disabled fall back to
// normal), stretched over the control, plus an optional focus picture drawn over it.
class TextureButton : public BaseButton {
public:
    TextureRef normal, hover, pressed_texture, disabled_texture, focused;
    bool stretch = true;  // false: drawn at its own size, centred

    Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;
    TextureRef current_texture() const;
};

}  // namespace engine
