/*
 * Lays out the warehouse controls once and afterwards only updates them from WarehouseRules and
 * Inventory. Input goes to the rules first, then the window plays the returned sound and redraws.
 * There are two levels of redraw: refresh() reloads cells, tabs and the buy button and ends in
 * repaint(), which updates just the selection marks and the information text. Any change to
 * stacks, the shown tab or its lock needs the full one.
 */
#include "screens/modal/warehouse_window.hpp"

#include <string>

#include "core/premium.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"

namespace tavri {

namespace {

constexpr float PAD = 18;
constexpr float BAG_Y = 62, TAB_LINE_Y = 40, TABS_Y = 60, TAB_ROW_STEP = 24;
// Below two rows of tab buttons: 60 + 2 * 24 + 4 = 112.
constexpr float VIEW_Y = TABS_Y + 2 * TAB_ROW_STEP + 4;
// Ten columns of 34 plus 12 give 352, so the view is wider than its cells.
constexpr float GRID_W = WarehouseWindow::WH_COLS * WarehouseWindow::WH_SLOT + 12;
constexpr float ACTION_Y = 388, ACTION_H = 34, ACTION_GAP = 9;
constexpr engine::Color FILLED{1.0f, 0.9f, 0.5f, 1}, EMPTY{0.85f, 0.85f, 0.85f, 1};
constexpr engine::Color LOCKED_FILLED{0.9f, 0.75f, 0.45f, 1}, LOCKED_EMPTY{0.5f, 0.5f, 0.5f, 1};
constexpr float LOCKED_TINT = 0.45f, LOCKED_GRID = 0.6f;

// Darkening multiplies the image's colour, so a locked tab uses the same images as an open one.
std::shared_ptr<engine::TextureStyle> tab_style(const char* image, bool dark) {
    auto s = UI::sbtex(image, 10, 6);
    if (dark) s->modulate = {LOCKED_TINT, LOCKED_TINT, LOCKED_TINT, 1};
    return s;
}

}  // namespace

WarehouseWindow::WarehouseWindow(engine::WindowStack& stack, Inventory& inv, ServerRequests& server)
    : ModalFrame(stack, SIZE), inv_(inv), server_(server), rules_(inv) {
    name = "WarehouseWindow";
    title().set_text("Gudang");
    build_content();
}

void WarehouseWindow::build_content() {
    using Side = WarehouseRules::Side;
    engine::Control& w = window();
    auto* bag_title = w.add_child(UI::label("Ransel", 13));
    bag_title->set_rect({PAD, TAB_LINE_Y, 240, 18});
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) {
        auto* c = w.add<StoreCell>(BAG_SLOT, 4, 10);
        // Cells fill row by row: with six columns, cell 8 lands in column 2 of row 1, at x 98 and
        // y 102.
        c->set_position({PAD + static_cast<float>(i % BAG_COLS) * BAG_SLOT, BAG_Y + static_cast<float>(i / BAG_COLS) * BAG_SLOT});
        c->tapped.connect(*this, [this, i] { pick(Side::bag, i); });
        c->double_tapped.connect(*this, [this, i] { pick_all(Side::bag, i); });
        bag_cells_.push_back(c);
    }
    // Leaves room for three bag rows: 62 + 120 + 10 = 192. The text then runs down to 8 above the
    // action buttons, a height of 188. A fourth row of cells would overlap it.
    const float info_y = BAG_Y + 3 * BAG_SLOT + 10;
    info_ = w.add_child(UI::label("", 12));
    info_->autowrap = true;
    info_->v_align = engine::VAlign::top;
    info_->clip_text = true;
    info_->mouse_filter = MouseFilter::ignore;
    info_->set_rect({PAD, info_y, 240, ACTION_Y - 8 - info_y});

    tab_line_ = w.add_child(UI::label("", 12));
    tab_line_->clip_text = true;
    tab_line_->set_rect({RIGHT_X, TAB_LINE_Y, SIZE.x - RIGHT_X - PAD, 18});
    // Nine steps separate ten buttons, so the last one ends flush with the grid: (352 - 34) / 9 is
    // about 35.3, and 9 steps plus 34 make 352 again.
    const float tab_step = (GRID_W - TAB.x) / 9;
    for (int t = 0; t < Inventory::WH_TABS; ++t) {
        auto* b = w.add_child(UI::nine_button(std::to_string(t + 1), "button_default_idle", "button_default_active", 10, TAB));
        b->font_size_override = 10;
        b->tooltip = "Tab " + std::to_string(t + 1);
        // Ten buttons to a row: index 13, labelled 14, goes to column 3 of the second row, at x
        // 380 and y 84.
        b->set_position({RIGHT_X + static_cast<float>(t % 10) * tab_step, TABS_Y + static_cast<float>(t / 10) * TAB_ROW_STEP});
        b->pressed.connect(*this, [this, t] { show_tab(t); });
        tabs_.push_back(b);
    }

    view_ = w.add<engine::ScrollContainer>();
    view_->set_rect({RIGHT_X, VIEW_Y, GRID_W, WH_VIEW_H});
    grid_ = view_->add<engine::Control>();
    grid_->mouse_filter = MouseFilter::ignore;
    // Whole rows only, so the scrolled height covers every cell as long as WH_SLOTS is a multiple
    // of WH_COLS.
    const int rows = Inventory::WH_SLOTS / WH_COLS;
    grid_->custom_minimum_size = {WH_COLS * WH_SLOT, rows * WH_SLOT};
    for (int i = 0; i < Inventory::WH_SLOTS; ++i) {
        auto* c = grid_->add<StoreCell>(WH_SLOT, 3, 9);
        c->set_position({static_cast<float>(i % WH_COLS) * WH_SLOT, static_cast<float>(i / WH_COLS) * WH_SLOT});
        c->tapped.connect(*this, [this, i] { pick(Side::wh, i); });
        c->double_tapped.connect(*this, [this, i] { pick_all(Side::wh, i); });
        wh_cells_.push_back(c);
    }

    buy_ = w.add_child(UI::nine_button("", "button_default_idle", "button_default_active", 10, {GRID_W, 30}));
    buy_->font_size_override = 12;
    // Starts at 112 + 238 + 4 = 354 and is 30 high, which leaves 4 before the action buttons at
    // 388.
    buy_->set_position({RIGHT_X, VIEW_Y + WH_VIEW_H + 4});
    buy_->pressed.connect(*this, [this] { press_buy(); });

    const std::array<const char*, 3> labels = {"Pindah 1", "Pindah 10", "Pindah semua"};
    // Paired with the labels by index; 0 is the rules' code for the whole stack.
    const std::array<int64_t, 3> amounts = {1, 10, 0};
    // Three buttons and two gaps fill the width between the paddings: (650 - 36 - 18) / 3 is about
    // 198.7.
    const float bw = (SIZE.x - 2 * PAD - 2 * ACTION_GAP) / 3;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* b = w.add_child(UI::nine_button(labels[i], "button_default_idle", "button_default_active", 10, {bw, ACTION_H}));
        b->set_position({PAD + static_cast<float>(i) * (bw + ACTION_GAP), ACTION_Y});
        // The amount is copied into the handler, because the array is gone once this method
        // returns.
        b->pressed.connect(*this, [this, n = amounts[i]] { move(n); });
        moves_[i] = b;
    }
}

void WarehouseWindow::open() {
    if (is_open()) return;
    // The rules settle the tab and clear the selection before refresh() reads them, and the
    // contents are filled in before the frame is shown.
    rules_.open();
    refresh();
    open_frame();
}

void WarehouseWindow::closing_steps() { rules_.close(); }

void WarehouseWindow::pick(WarehouseRules::Side side, int cell) {
    // The click sounds only for an accepted choice. Selecting changes no stack, so the lighter
    // redraw is enough.
    if (!rules_.select(side, cell)) return;
    Sound::instance().click();
    repaint();
}

void WarehouseWindow::pick_all(WarehouseRules::Side side, int cell) {
    // The first tap of the pair has already selected the cell through pick(); this selects it
    // again and moves the whole stack.
    play(rules_.double_tap(side, cell));
    refresh();
}

void WarehouseWindow::show_tab(int t) {
    if (!rules_.select_tab(t)) return;
    // Has to come before refresh(), which restores whatever scroll offset it finds; a new tab
    // therefore starts at the top.
    view_->set_scroll(0);
    refresh();
}

void WarehouseWindow::move(int64_t n) {
    play(rules_.move(n));
    refresh();
}

void WarehouseWindow::press_buy() {
    // The first press only changes the button's text to the question; nothing is bought yet.
    if (rules_.press_buy() == WarehouseRules::BuyStep::asked) return refresh();
    if (server_.is_client_online()) {
        // Shown while the request is under way; the answer's message later replaces it.
        rules_.set_notice("Memproses di server...");
        repaint();
        server_.request("wh_tab", engine::Json::object(), guarded(std::function<void(const ServerRequests::Reply&)>(
                                                              [this](const ServerRequests::Reply& r) {
                                                                  if (!is_open()) return;
                                                                  const int sound = rules_.bought(r.ok, r.msg);
                                                                  play(sound);
                                                                  // A full redraw, as a purchase affects the lock
                                                                  // state behind the title, tab colours, grid tint and
                                                                  // buy button.
                                                                  refresh();
                                                              })));
        return;
    }
    // Offline the result is there at once, so the same two steps follow directly: the message
    // becomes the notice, then the redraw shows it.
    const Premium::Result r = Premium::buy_wh_tab();
    play(rules_.bought(r.ok, r.msg));
    refresh();
}

void WarehouseWindow::refresh() {
    // The offset is put back after the cells are refilled, so moving an item does not lose the
    // player's place in the grid.
    const float scroll = view_->scroll();
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) bag_cells_[static_cast<size_t>(i)]->show(inv_.bag[static_cast<size_t>(i)]);
    const auto& tab = inv_.wh_tabs[static_cast<size_t>(rules_.tab())];
    for (int i = 0; i < Inventory::WH_SLOTS; ++i) wh_cells_[static_cast<size_t>(i)]->show(tab[static_cast<size_t>(i)]);
    view_->set_scroll(scroll);

    tab_line_->set_text(rules_.title_text());
    for (int t = 0; t < Inventory::WH_TABS; ++t) {
        engine::Button& b = *tabs_[static_cast<size_t>(t)];
        const bool locked = rules_.locked(t), filled = rules_.tab_filled(t);
        // Normal and hover share one style, so hovering does not make another tab look like the
        // shown one.
        const auto normal = tab_style(t == rules_.tab() ? "button_default_active" : "button_default_idle", locked);
        b.style_overrides["button.normal"] = normal;
        b.style_overrides["button.hover"] = normal;
        b.style_overrides["button.pressed"] = tab_style("button_default_active", locked);
        // Four colours combine locked or open with filled or empty, so a locked tab that still
        // holds items stands out from an empty one.
        b.color_overrides["font_color"] = locked ? (filled ? LOCKED_FILLED : LOCKED_EMPTY) : (filled ? FILLED : EMPTY);
    }
    // Only the look changes: cells of a locked tab still take taps, since their stacks may be
    // withdrawn.
    const float g = rules_.tab_locked() ? LOCKED_GRID : 1.f;
    grid_->modulate = {g, g, g, 1};
    // Offered only while a locked tab is shown; the text is set either way.
    buy_->visible = rules_.tab_locked();
    buy_->text = rules_.buy_text();
    repaint();
}

void WarehouseWindow::repaint() {
    using Side = WarehouseRules::Side;
    // Visits every cell, but set_selected() returns early when nothing changes, so a new choice
    // repaints at most two backgrounds. With no selection, no cell matches and all are unlit.
    for (int i = 0; i < Inventory::BAG_SIZE; ++i)
        bag_cells_[static_cast<size_t>(i)]->set_selected(rules_.selected_side() == Side::bag && rules_.selected_cell() == i);
    for (int i = 0; i < Inventory::WH_SLOTS; ++i)
        wh_cells_[static_cast<size_t>(i)]->set_selected(rules_.selected_side() == Side::wh && rules_.selected_cell() == i);
    info_->set_text(rules_.info_text());
}

}  // namespace tavri
