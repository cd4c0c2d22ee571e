#pragma once
// The item shop window on the modal frame: the buy and sell tabs, the filter bar of a
// large stock, the list of rows (drag-scrolled, only the rows near the visible part
// drawn), the information line and the two actions of the current tab. Its rules live in
// ShopRules; it saves the character after every action and on closing.
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "screens/modal/modal_frame.hpp"
#include "screens/modal/shop_rules.hpp"

namespace tavri {

class ShopWindow : public ModalFrame {
public:
    static constexpr engine::Vec2 SIZE{448, 380};
    static constexpr engine::Vec2 ROW{404, 46};
    static constexpr float ROW_GAP = 3;
    static constexpr float ROW_STEP = ROW.y + ROW_GAP;
    static constexpr float CULL = 3 * ROW_STEP;

    ShopWindow(engine::WindowStack& stack, Inventory& inv);

    // Nothing when already open.
    void open(const engine::Json& shop, double sell_ratio);

    ShopRules& rules() { return rules_; }
    engine::ScrollContainer& list() { return *list_; }
    engine::Control& row_box() { return *rows_box_; }
    engine::RichLabel& info() { return *info_; }
    engine::Button& tab_button(ShopRules::Tab t) { return *tab_btn_[static_cast<int>(t)]; }
    // 0, 1: the buy pair; 2, 3: the sell pair.
    engine::Button& action_button(int i) { return *action_[static_cast<size_t>(i)]; }
    engine::OptionButton& filter_list(ShopRules::Field f) { return *filters_[static_cast<size_t>(f)]; }
    engine::Control& filter_bar() { return *filter_bar_; }
    // Rows now drawn with their content.
    int drawn_rows() const;

    void act(ShopRules::Tab mode, int64_t amount);
    void pick(ShopRules::Side side, int64_t id);
    void refresh();
    void cull_rows();

protected:
    void closing_steps() override;

private:
    struct RowView {
        engine::Control* row;
        engine::PanelContainer* back;
        ShopRules::Side side;
        int64_t id;
    };
    void build_content();
    void build_row(const ShopRules::Row& r);
    void repaint();

    Inventory& inv_;
    ShopRules rules_;
    engine::Button* tab_btn_[2]{};
    std::vector<engine::Button*> action_;
    std::vector<engine::OptionButton*> filters_;
    engine::Control* filter_bar_ = nullptr;
    engine::ScrollContainer* list_ = nullptr;
    engine::Control* rows_box_ = nullptr;
    engine::RichLabel* info_ = nullptr;
    std::vector<RowView> row_views_;
};

}  // namespace tavri
