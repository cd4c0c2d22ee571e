#pragma once
// The player's own name, level line and health and mana bars over its head, and where they
// stand: the other labels over the map keep clear of them.
#include <string>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/geometry.hpp"
#include "engine/ui/text_painter.hpp"

namespace engine {
class FontLibrary;
}

namespace tavri {

class PlayerLabels {
public:
    // How high over the foot the name's line is centred, and half that line's height with
    // its outline: where feedback texts over the player start.
    static constexpr float NAME_ABOVE = 110, NAME_HALF_HEIGHT = 11;

    struct Lines {
        std::string name, level;
        double hp = 0, mp = 0;  // parts of the full bars
    };

    // Without fonts the texts take no room and draw nothing.
    PlayerLabels(engine::Vec2 foot, Lines lines, engine::FontLibrary* fonts);

    // Round all of them (map pixels); empty when nothing is drawn.
    engine::Rect rect() const;
    void draw_bars(engine::Canvas& canvas) const;
    void draw_texts(engine::Canvas& canvas) const;

private:
    engine::TextStyle name_style() const;
    engine::TextStyle level_style() const;

    Lines lines_;
    engine::FontLibrary* fonts_;
    engine::Rect name_, level_, hp_, mp_;
};

}  // namespace tavri
