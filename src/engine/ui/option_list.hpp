#pragma once
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

class OptionButton;

// The open list of an option button: one row per item, the hovered (or chosen) row
// highlighted; releasing on a row chooses it and closes the list.
class OptionList : public Control {
public:
    OptionList(OptionButton& owner, std::vector<std::string> items, int selected);
    float row_height() const;
    Vec2 content_minimum_size() const override;
    // The row under a local point, or -1.
    int row_at(Vec2 p) const;
    bool gui_input(const InputEvent& e) override;
    void draw(Canvas& canvas) override;

private:
    OptionButton& owner_;
    std::weak_ptr<int> owner_life_;
    std::vector<std::string> items_;
    int selected_;
    int hover_ = -1;
};

}  // namespace engine
