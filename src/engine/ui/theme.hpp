#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/gfx/font.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

// Shared look of a widget tree: font, text colours, outline, and named styles, colours
// and numbers ("button.normal", "button.font_hover", "box.separation"). A control takes
// each item from its own overrides first, then from the nearest ancestor with a theme,
// then from the built-in defaults.
class Theme {
public:
    Font font;
    Color font_color{1, 1, 1, 1};
    Color outline_color{0, 0, 0, 1};
    int outline = 0;

    std::unordered_map<std::string, StyleRef> styles;
    std::unordered_map<std::string, Color> colors;
    std::unordered_map<std::string, float> constants;

    StyleRef style(const std::string& name) const;
    const Color* color(const std::string& name) const;
    const float* constant(const std::string& name) const;

    // The look used where no ancestor sets one: dark boxes, light text.
    static const std::shared_ptr<Theme>& fallback();
};

}  // namespace engine
