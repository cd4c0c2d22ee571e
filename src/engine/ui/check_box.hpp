#pragma once
#include "engine/ui/button.hpp"

namespace engine {

// A toggle button drawn as a box with a tick, followed by its text.
class CheckBox : public Button {
public:
    explicit CheckBox(std::string text = {});
    float box_size = 20;
    Vec2 content_minimum_size() const override;
    std::optional<TextPlace> text_place() const override;
    void draw(Canvas& canvas) override;
};

}  // namespace engine
