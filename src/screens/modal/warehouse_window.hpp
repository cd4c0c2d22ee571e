#pragma once
// The warehouse window on the modal frame: the bag grid with the information text on the
// left, the tab line, the twenty tab buttons, the scrolled grid of the shown tab and the
// buy button of a locked tab on the right, and the three move buttons along the bottom.
// Its rules live in WarehouseRules; every move saves by itself, so closing saves
// nothing. Buying a tab goes to the server when online, and an answer that comes after
// the window was freed or closed does nothing.
#include <array>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "screens/modal/modal_frame.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/modal/store_cell.hpp"
#include "screens/modal/warehouse_rules.hpp"

namespace tavri {

class WarehouseWindow : public ModalFrame {
public:
    static constexpr engine::Vec2 SIZE{650, 436};
    static constexpr float BAG_SLOT = 40, WH_SLOT = 34, WH_VIEW_H = 238, RIGHT_X = 274;
    static constexpr int BAG_COLS = 6, WH_COLS = 10;
    static constexpr engine::Vec2 TAB{34, 22};

    WarehouseWindow(engine::WindowStack& stack, Inventory& inv, ServerRequests& server);

    // Nothing when already open.
    void open();

    WarehouseRules& rules() { return rules_; }
    StoreCell& bag_cell(int i) { return *bag_cells_[static_cast<size_t>(i)]; }
    StoreCell& wh_cell(int i) { return *wh_cells_[static_cast<size_t>(i)]; }
    engine::Button& tab_button(int t) { return *tabs_[static_cast<size_t>(t)]; }
    engine::Button& buy_button() { return *buy_; }
    // 0 "Pindah 1", 1 "Pindah 10", 2 "Pindah semua".
    engine::Button& move_button(int i) { return *moves_[static_cast<size_t>(i)]; }
    engine::Label& tab_line() { return *tab_line_; }
    engine::Label& info() { return *info_; }
    engine::ScrollContainer& view() { return *view_; }

    void pick(WarehouseRules::Side side, int cell);
    void pick_all(WarehouseRules::Side side, int cell);
    void show_tab(int t);
    void move(int64_t n);
    void press_buy();
    void refresh();

protected:
    void closing_steps() override;

private:
    void build_content();
    void repaint();

    Inventory& inv_;
    ServerRequests& server_;
    WarehouseRules rules_;
    std::vector<StoreCell*> bag_cells_, wh_cells_;
    std::vector<engine::Button*> tabs_;
    std::array<engine::Button*, 3> moves_{};
    engine::Button* buy_ = nullptr;
    engine::Label* tab_line_ = nullptr;
    engine::Label* info_ = nullptr;
    engine::ScrollContainer* view_ = nullptr;
    engine::Control* grid_ = nullptr;
};

}  // namespace tavri
