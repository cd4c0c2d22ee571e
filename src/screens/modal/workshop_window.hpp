#pragma once
// The workshop window on the modal frame: the station skill's line with its thin bar, the
// tier buttons, the filter row of a large station, the drag-scrolled recipe list, the
// ingredients of the chosen recipe against the bag, the information line and the three make
// buttons. Its rules live in WorkshopRules; a craft saves by itself, closing saves again.
#include <array>
#include <vector>

#include "core/inventory.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "screens/modal/modal_frame.hpp"
#include "screens/modal/workshop_rules.hpp"

namespace tavri {

class WorkshopWindow : public ModalFrame {
public:
    static constexpr engine::Vec2 SIZE{470, 430};
    static constexpr engine::Vec2 ROW{426, 44};
    static constexpr float ROW_GAP = 3;
    static constexpr float DRAG_START = 8, WHEEL_STEP = 40;

    WorkshopWindow(engine::WindowStack& stack, Inventory& inv);

    // Nothing when already open.
    void open(const engine::Json& door);

    WorkshopRules& rules() { return rules_; }
    engine::ScrollContainer& list() { return *list_; }
    engine::Control& filter_row() { return *filter_row_; }
    engine::OptionButton& filter_list(WorkshopRules::Field f) { return *filters_[static_cast<size_t>(f)]; }
    engine::Button& tier_button(int t) { return *tiers_[static_cast<size_t>(t - 1)]; }
    // 0 "Buat 1", 1 "Buat 5", 2 "Buat Maks".
    engine::Button& make_button(int i) { return *makes_[static_cast<size_t>(i)]; }
    engine::Label& skill_text() { return *skill_; }
    engine::Label& info() { return *info_; }
    engine::Control& row(int i) { return *row_views_[static_cast<size_t>(i)].row; }
    size_t row_count() const { return row_views_.size(); }
    size_t chip_count() const { return chips_box_->children().size(); }

    void pick(int index);
    void show_tier(int t);
    void make(int64_t amount);
    void refresh();

protected:
    void closing_steps() override;

private:
    struct RowView {
        engine::Control* row;
        engine::PanelContainer* back;
    };
    void build_content();
    void build_row(int index, const WorkshopRules::Row& r);
    void update_detail();

    Inventory& inv_;
    WorkshopRules rules_;
    engine::Label* skill_ = nullptr;
    engine::ShadeRect* bar_fill_ = nullptr;
    std::vector<engine::Button*> tiers_;
    engine::Control* filter_row_ = nullptr;
    std::vector<engine::OptionButton*> filters_;
    engine::ScrollContainer* list_ = nullptr;
    engine::BoxContainer* rows_box_ = nullptr;
    std::vector<RowView> row_views_;
    engine::Label* caption_ = nullptr;
    engine::BoxContainer* chips_box_ = nullptr;
    engine::Label* info_ = nullptr;
    std::array<engine::Button*, 3> makes_{};
};

}  // namespace tavri
