#pragma once
// The bag window: the nine equipment slots, the 18 bag cells, the selected item's
// description, the gold and the carried weight, with a use and a drop button. It opens
// with the bag key over the head-up layer and lets the world go on (it holds no input).
// A tap on a worn slot takes it off; a tap selects a bag cell, a second tap uses it; the
// drop button drops the selection, asking the amount for a stack.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

class DropDialog;
class Inventory;
class World;

class InventoryUI : public engine::StackWindow {
public:
    static constexpr float W = 340, H = 416, SLOT = 44, EQUIP = 49, EQUIP_PITCH = 54;
    static constexpr int COLS = 6;
    static constexpr engine::Color BROKEN_BAG{1, 0.55f, 0.55f, 1};
    static constexpr engine::Color BROKEN_EQUIP{1, 0.5f, 0.5f, 1};
    static constexpr engine::Color GOLD{1, 0.9f, 0.4f, 1};
    static constexpr int SOUND_EQUIP = 4, SOUND_POTION = 32;

    InventoryUI(World& world, Inventory& inv);
    ~InventoryUI() override;

    engine::Signal<int, int64_t> drop_requested;
    engine::Signal<> close_requested;

    void refresh();
    void bag_tap(int i);
    void equip_tap(const std::string& slot);
    void use_selected();
    void drop_selected();
    void escape() override { close_requested.emit(); }

    int selected = -1;

    engine::RichLabel& info() { return *info_; }
    engine::Label& weight() { return *weight_; }
    engine::Label& gold() { return *gold_; }
    engine::Control& bag_cell(int i) { return *bag_[size_t(i)].root; }
    engine::Control& equip_cell(const std::string& slot) { return *equip_.at(slot).root; }
    DropDialog* drop_dialog() { return dialog_; }

private:
    struct Cell {
        engine::BaseButton* root = nullptr;
        engine::NinePatchPanel* bg = nullptr;
        engine::TextureRect* slot_bg = nullptr;
        engine::TextureRect* icon = nullptr;
        engine::Label* count = nullptr;
    };
    Cell make_cell(engine::Vec2 pos, float size, float inset);
    void refresh_bag();
    void refresh_equipment();
    DropDialog& dialog();

    World& world_;
    Inventory& inv_;
    std::array<Cell, 18> bag_{};
    std::map<std::string, Cell> equip_;
    engine::RichLabel* info_ = nullptr;
    engine::Label* weight_ = nullptr;
    engine::Label* gold_ = nullptr;
    DropDialog* dialog_ = nullptr;
};

}  // namespace tavri
