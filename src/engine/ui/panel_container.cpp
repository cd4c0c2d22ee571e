/*
 * Sizes itself around its visible children and gives each child the same inner rectangle, using
 * one style lookup for measuring, placing and drawing.
 */
#include "engine/ui/panel_container.hpp"

#include <algorithm>

namespace engine {

PanelContainer::PanelContainer(StyleRef own, std::string name) : own_style(std::move(own)), style_name(std::move(name)) {}

Vec2 PanelContainer::content_minimum_size() const {
    Vec2 m;
    for (auto& c : children())
        if (c->visible) {
            Vec2 cm = c->minimum_size();
            // Width and height are maximised apart: children of 100x20 and 60x50 need 100x50
            // before the style's own minimum.
            m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
        }
    StyleRef st = panel_style();
    return st ? m + st->minimum_size() : m;
}

void PanelContainer::arrange() {
    StyleRef st = panel_style();
    Rect inner = st ? st->content_rect({{0, 0}, size()}) : Rect{{0, 0}, size()};
    for (auto& c : children()) c->set_rect(inner);
}

void PanelContainer::draw(Canvas& canvas) {
    if (StyleRef st = panel_style()) st->draw(canvas, global_rect(), modulate_in_tree());
}

}  // namespace engine
