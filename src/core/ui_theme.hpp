#pragma once
// The interface look that Lang builds for the current language: the font every text
// uses and the text colours of labels, single-line fields and buttons. Screen roots take
// it; widgets under them inherit it.
#include "engine/core/color.hpp"
#include "engine/gfx/font.hpp"

namespace tavri {

struct UiTheme {
    engine::Font font;  // default font, size 16
    engine::Color label_color{0.93f, 0.88f, 0.74f};
    engine::Color label_outline_color{0.f, 0.f, 0.f, 0.9f};
    int label_outline_size = 3;
    engine::Color line_edit_color{1.f, 0.97f, 0.85f};
    engine::Color button_color{0.96f, 0.9f, 0.7f};
};

}  // namespace tavri
