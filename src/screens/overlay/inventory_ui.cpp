/*
 * Draws the bag window from the Inventory and turns taps into calls on it. The constructor builds
 * a fixed set of cells, and refresh then only swaps their textures, texts and tints, both after a
 * selection and whenever the inventory signals a change. Using and unequipping go directly to the
 * inventory, but dropping does not: it leaves as drop_requested with a cell and an amount, for a
 * listener to carry out. Stacks pass through a DropDialog first, which is created when it is first
 * needed.
 */
#include "screens/overlay/inventory_ui.hpp"

#include "core/assets.hpp"
#include "core/inventory.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/item_tooltip.hpp"
#include "core/items.hpp"
#include "core/lang.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "screens/hud/premium_shop_ui.hpp"
#include "screens/overlay/bag_text.hpp"
#include "screens/overlay/drop_dialog.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Vec2;
using Stretch = engine::TextureRect::Stretch;

namespace {

// Columns of the equipment rows in the order of the slot list; the extra bag stands
// apart at the right end of the first row.
struct EquipAt {
    const char* slot;
    float x, y;
};
constexpr float EQ_X = 16, EQ_Y = 40;
// x and y count pitches of 54 units, not pixels: the weapon at (0, 1) lands at 16, 94. The
// backpack's 4.7 puts it at about 270, apart from the four columns.
constexpr EquipAt EQUIP_AT[] = {
    {"helmet", 0, 0}, {"amulet", 1, 0}, {"cape", 2, 0},  {"ring", 3, 0},     {"weapon", 0, 1},
    {"armor", 1, 1},  {"shield", 2, 1}, {"legs", 3, 1},  {"backpack", 4.7f, 0},
};
// Six cells of 44 take 264 units, so starting at 38 leaves 38 free on the right of the 340 wide
// window.
constexpr float BAG_X = 38, BAG_Y = 160;

}  // namespace

InventoryUI::InventoryUI(World& world, Inventory& inv) : world_(world), inv_(inv) {
    name = "InventoryUI";
    modal_window = false;
    holds_input = false;
    set_size({W, H});
    auto* bg = add_child(UI::window_frame({W, H}));
    bg->mouse_filter = MouseFilter::stop;
    auto* title = add_child(UI::label(Lang::instance().t("id_backpack"), 15));
    title->set_rect({18, 10, 200, 22});
    auto* close_btn = add_child(UI::icon_button("tile_button_close_idle_175", "tile_button_close_active_175", {0, 0}, 0.75f));
    close_btn->set_position({W - 16 - close_btn->size().x, 8});
    close_btn->pressed.connect(*this, [this] { close_requested.emit(); });

    for (const EquipAt& at : EQUIP_AT) {
        // The handler below captures this string by value and so does not depend on the loop.
        const std::string slot = at.slot;
        Cell c = make_cell({EQ_X + at.x * EQUIP_PITCH, EQ_Y + at.y * EQUIP_PITCH}, EQUIP, 6);
        const std::string bg_name = slot == "backpack" ? "grid_background_idle" : std::string(Items::slot_bg(slot));
        c.slot_bg->texture = Assets::instance().ui(bg_name);
        c.root->pressed.connect(*this, [this, slot] { equip_tap(slot); });
        equip_[slot] = c;
    }
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) {
        // The index runs row by row: cell 7 is column 1, row 1, at 82, 204. refresh_bag and
        // bag_tap use the same index into inv_.bag.
        Cell c = make_cell({BAG_X + float(i % COLS) * SLOT, BAG_Y + float(i / COLS) * SLOT}, SLOT, 4);
        c.root->pressed.connect(*this, [this, i] { bag_tap(i); });
        bag_[size_t(i)] = c;
    }
    auto info = UI::rich_label("", 12);
    info->autowrap = true;
    info->fit_content = false;
    info->set_rect({20, BAG_Y + 3 * SLOT + 10, 300, 32});
    info_ = add_child(std::move(info));

    const float row = H - 60;
    auto* use = add_child(UI::icon_button("tile_button_contextmenu_useequip_175", "", {20, row}, 0.55f));
    use->tooltip = "Pakai";
    use->pressed.connect(*this, [this] { use_selected(); });
    auto* drop = add_child(UI::icon_button("tile_button_contextmenu_drop_175", "", {70, row}, 0.55f));
    drop->tooltip = "Buang";
    drop->pressed.connect(*this, [this] { drop_selected(); });
    weight_ = add_child(UI::label("", 10));
    weight_->set_rect({124, row + 8, 110, 18});
    auto* coin = add<engine::TextureRect>(PremiumShopUI::sym_icon(PremiumShopUI::GOLD_COL, PremiumShopUI::GOLD_ROW),
                                          Stretch::keep_aspect_centered);
    coin->mouse_filter = MouseFilter::ignore;
    coin->set_rect({236, row + 6, 20, 20});
    gold_ = add_child(UI::label("0", 13, GOLD));
    gold_->set_rect({260, row + 6, 70, 20});
    refresh();
    // From here on, every change of the inventory redraws the whole window, so the actions below
    // need not redraw after they succeed.
    inv_.changed.connect(*this, [this] { refresh(); });
}

InventoryUI::~InventoryUI() = default;

// Stacks the layers of one cell in drawing order: frame, slot picture, icon, count. All of them
// ignore the mouse, so a press anywhere on the cell reaches the root button. The returned Cell
// holds plain pointers only; the controls belong to the window's tree, which is why a Cell can be
// copied freely into bag_ and equip_.
InventoryUI::Cell InventoryUI::make_cell(Vec2 pos, float size, float inset) {
    Cell c;
    auto b = std::make_unique<engine::BaseButton>();
    b->focus_mode = FocusMode::none;
    b->set_rect({pos, {size, size}});
    c.root = add_child(std::move(b));
    c.bg = c.root->add<engine::NinePatchPanel>(Assets::instance().ui("grid_background_idle"), engine::Margins{5, 5, 5, 5});
    c.bg->mouse_filter = MouseFilter::ignore;
    c.bg->set_rect({0, 0, size, size});
    c.slot_bg = c.root->add<engine::TextureRect>(nullptr, Stretch::keep_aspect_centered);
    c.slot_bg->mouse_filter = MouseFilter::ignore;
    c.slot_bg->set_rect({0, 0, size, size});
    c.icon = c.root->add<engine::TextureRect>(nullptr, Stretch::keep_aspect_centered);
    c.icon->mouse_filter = MouseFilter::ignore;
    c.icon->set_rect({inset, inset, size - 2 * inset, size - 2 * inset});
    ItemSparkle::attach(*c.icon);
    auto count = UI::label("", 10, {1, 1, 1, 1});
    count->outline_override = 3;
    count->h_align = engine::HAlign::right;
    count->mouse_filter = MouseFilter::ignore;
    count->set_rect({0, size - 16, size - 3, 14});
    c.count = c.root->add_child(std::move(count));
    return c;
}

void InventoryUI::refresh() {
    refresh_bag();
    refresh_equipment();
    // With nothing selected, or an index outside the bag, an empty cell stands in and the
    // description is cleared. The expression yields a temporary copy, which the reference keeps
    // alive to the end of the function.
    const auto& sel = selected >= 0 && selected < Inventory::BAG_SIZE ? inv_.bag[size_t(selected)] : BagCell{};
    info_->set_text(sel ? BagText::one_line(ItemTooltip::describe_stack(sel->id, sel->n, true) +
                                            BagText::durability_line(*sel))
                        : "");
    gold_->set_text(std::to_string(inv_.gold));
    const double w = inv_.carried_weight(), cap = inv_.capacity();
    weight_->set_text(BagText::weight_line(w, cap));
    weight_->color_overrides["font_color"] = BagText::weight_color(w, cap);
}

void InventoryUI::refresh_bag() {
    Assets& a = Assets::instance();
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) {
        Cell& c = bag_[size_t(i)];
        c.bg->texture = a.ui(i == selected ? "grid_background_active" : "grid_background_idle");
        // The tint is reset on each pass, otherwise a cell that once held a broken item would stay
        // red.
        c.bg->modulate = {1, 1, 1, 1};
        if (const auto& e = inv_.bag[size_t(i)]) {
            c.icon->texture = ItemIcons::instance().icon(e->id);
            // A single item shows no number.
            c.count->set_text(e->n > 1 ? std::to_string(e->n) : "");
            if (e->has_dur() && e->dur <= 0) c.bg->modulate = BROKEN_BAG;
            c.root->tooltip = ItemTooltip::describe_stack(e->id, e->n) + BagText::durability_line(*e);
        } else {
            c.icon->texture = nullptr;
            c.count->set_text("");
            c.root->tooltip.clear();
        }
    }
}

void InventoryUI::refresh_equipment() {
    for (auto& [slot, c] : equip_) {
        auto it = inv_.equip.find(slot);
        // A slot missing from the map and a slot holding id 0 both count as empty.
        const int64_t id = it == inv_.equip.end() ? 0 : it->second;
        c.bg->modulate = {1, 1, 1, 1};
        if (id > 0) {
            c.icon->texture = ItemIcons::instance().icon(id);
            c.slot_bg->modulate.a = 1;
            const int d = inv_.slot_dur(slot);
            if (d <= 0) c.bg->modulate = BROKEN_EQUIP;
            c.root->tooltip = ItemTooltip::describe(id) + (Inventory::has_dur(id) ? "\n" + Inventory::dur_text(d) : "");
        } else {
            c.icon->texture = nullptr;
            // The slot's own picture stays visible but faded when nothing is worn, as a hint of
            // what belongs there.
            c.slot_bg->modulate.a = 0.55f;
            c.root->tooltip.clear();
        }
    }
}

void InventoryUI::equip_tap(const std::string& slot) {
    // The sound plays only when unequip reports success; a refused tap stays silent.
    if (inv_.unequip(slot)) Sound::instance().play_sfx(SOUND_EQUIP);
}

void InventoryUI::bag_tap(int i) {
    if (i < 0 || i >= Inventory::BAG_SIZE) return;
    // The second tap uses the item. The selection is kept afterwards, so further taps go on using
    // whatever the cell still holds. Tapping a selected empty cell merely redraws.
    if (selected == i && inv_.bag[size_t(i)]) return use_selected();
    selected = i;
    refresh();
}

void InventoryUI::use_selected() {
    if (selected < 0 || selected >= Inventory::BAG_SIZE || !inv_.bag[size_t(selected)]) return;
    // use_slot answers with a word for what happened, and any answer other than these two makes no
    // sound here.
    const std::string r = inv_.use_slot(selected);
    if (r == "potion") Sound::instance().play_sfx(SOUND_POTION);
    if (r == "equip") Sound::instance().play_sfx(SOUND_EQUIP);
}

void InventoryUI::drop_selected() {
    if (selected < 0 || selected >= Inventory::BAG_SIZE) return;
    const auto& e = inv_.bag[size_t(selected)];
    if (!e) return;
    // A single item needs no question about the amount, so the request goes out at once.
    if (e->n <= 1) return drop_requested.emit(selected, 1);
    DropDialog& d = dialog();
    d.open(selected, Items::instance().item_name(e->id), e->n);
    // Centred across the window: (340 - 280) / 2 = 30, with the top at 150, just above the bag
    // cells.
    d.set_position({(W - DropDialog::SIZE.x) / 2, BAG_Y - 10});
}

// The dialog is made once and kept, so its confirmed signal is connected exactly once however
// often it opens.
DropDialog& InventoryUI::dialog() {
    if (!dialog_) {
        dialog_ = add<DropDialog>("Drop %s (maks %d)", "Drop");
        dialog_->confirmed.connect(*this, [this](int cell, int64_t n) {
            if (cell < 0 || cell >= Inventory::BAG_SIZE) return;
            // The bag can change while the dialog is open, so the cell is read again. If 30 were
            // asked and 12 remain, 12 are requested; an empty cell requests nothing.
            if (const auto& e = inv_.bag[size_t(cell)]) drop_requested.emit(cell, std::min<int64_t>(n, e->n));
        });
    }
    return *dialog_;
}

}  // namespace tavri
