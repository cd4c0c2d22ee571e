#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// Lays its visible children in a row (or a column) with spacing; children that expand
// share the space left over by their stretch ratio; across the line they fill or centre.
class BoxContainer : public Control {
public:
    explicit BoxContainer(bool vertical = false, float separation = -1);
    bool vertical;
    float separation;  // -1 takes the theme's "separation"
    enum class Align { begin, center, end } align = Align::begin;  // when nothing expands
    float spacing() const { return separation >= 0 ? separation : constant("separation", 4); }
    Vec2 content_minimum_size() const override;
    void arrange() override;
};

}  // namespace engine
