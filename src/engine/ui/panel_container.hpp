#pragma once
#include "engine/ui/control.hpp"

namespace engine {

// A background style (a theme name, "panel" by default, or a style of its own) with its
// children laid over the style's content area; its minimum size wraps the largest child.
class PanelContainer : public Control {
public:
    explicit PanelContainer(StyleRef own = nullptr, std::string style_name = "panel");
    StyleRef own_style;
    std::string style_name;
    StyleRef panel_style() const { return own_style ? own_style : style(style_name); }
    Vec2 content_minimum_size() const override;
    void arrange() override;
    void draw(Canvas& canvas) override;
};

}  // namespace engine
