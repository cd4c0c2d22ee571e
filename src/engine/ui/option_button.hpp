#pragma once
#include <vector>

#include "engine/ui/button.hpp"

namespace engine {

// A button showing the chosen one of several items; pressing it opens the list of items
// above everything else, below the button; choosing one emits item_selected and closes
// the list, a press outside closes it without a choice.
class OptionButton : public Button {
public:
    // The arrow's width at the right end.
    static constexpr float ARROW_ROOM = 20;
    OptionButton();
    // The caption's room ends where the arrow begins.
    std::optional<TextPlace> text_place() const override;
    void add_item(std::string text);
    void clear_items();
    size_t item_count() const { return items_.size(); }
    const std::string& item_text(size_t i) const { return items_.at(i); }
    int selected() const { return selected_; }  // -1 for none
    void select(int index);
    bool is_open() const;
    void open();
    void close();
    Signal<int> item_selected;

    Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;

private:
    std::vector<std::string> items_;
    int selected_ = -1;
    Control* popup_ = nullptr;
    std::weak_ptr<int> popup_life_;
};

}  // namespace engine
