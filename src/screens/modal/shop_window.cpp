/*
 * Draws what the shop rules hold and hands the player's input back to them. Tabs, filters and
 * trades change the rules and then run a full refresh, which rebuilds the rows; a pick only
 * repaints, as the rows stay the same. Each built row is remembered with its side and id, and
 * these records serve the highlighting, the hiding of rows out of view and the count of drawn
 * ones. They point into the row controls, so both are always replaced together. The inventory is
 * saved after each trade and again on closing.
 */
#include "screens/modal/shop_window.hpp"

#include <array>

#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/modal/item_bonus_text.hpp"
#include "screens/modal/pick_row.hpp"

namespace tavri {

namespace {

constexpr engine::Color GOLD{1.f, 0.84f, 0.35f, 1};
constexpr float PAD = 18;
constexpr float TABS_Y = 40, BAR_Y = 76, BAR_H = 28, LIST_W = 412, LIST_H = 208;
// Leaves 16 below the action buttons, which are 34 high.
constexpr float ACTION_Y = ShopWindow::SIZE.y - 16 - 34;

std::string stats_text(int64_t id) {
    const engine::Json& d = Items::instance().get_item(id);
    std::vector<std::string> parts = item_bonus_parts(d);
    // A value of zero adds no part, so items that heal nothing show only their bonuses.
    if (const int64_t v = engine::json_int(d, "heal_hp", 0)) parts.push_back(engine::format("HP +%d", {v}));
    if (const int64_t v = engine::json_int(d, "heal_mp", 0)) parts.push_back(engine::format("MP +%d", {v}));
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "  ") + p;
    return out;
}

engine::Color quality_color(int64_t id) {
    const int64_t q = engine::json_int(Items::instance().get_item(id), "quality", 0);
    // Quality 0 or a missing one gets the plain text colour; qualities above 4 share the colour at
    // index 4.
    if (q <= 0) return UI::PARCHMENT;
    const auto& c = Items::QUALITY_COLORS[static_cast<size_t>(std::min<int64_t>(q, 4))];
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1};
}

}  // namespace

ShopWindow::ShopWindow(engine::WindowStack& stack, Inventory& inv)
    : ModalFrame(stack, SIZE), inv_(inv), rules_(inv) {
    name = "ShopWindow";
    add_money_label();
    build_content();
}

void ShopWindow::build_content() {
    engine::Control& w = window();
    for (auto t : {ShopRules::Tab::buy, ShopRules::Tab::sell}) {
        const bool buy = t == ShopRules::Tab::buy;
        auto* b = w.add_child(UI::nine_button(buy ? "Beli" : "Jual", "button_default_idle", "button_default_active",
                                              10, {202, 30}));
        b->font_size_override = 13;
        b->set_position({buy ? PAD : PAD + 208, TABS_Y});
        b->pressed.connect(*this, [this, t] {
            if (rules_.set_tab(t)) refresh();
        });
        // Indexed by the tab's enum value, buy 0 and sell 1, which refresh() relies on when it
        // dims the other tab.
        tab_btn_[static_cast<int>(t)] = b;
    }

    filter_bar_ = w.add<engine::Control>();
    filter_bar_->mouse_filter = MouseFilter::ignore;
    filter_bar_->set_rect({PAD, BAR_Y, LIST_W, BAR_H});
    // The outer order must match ShopRules::Field, because the position is cast to it below.
    // Within a list the position is the value set_filter gets, so entry 0 has to stay the one that
    // does not filter. The first list is empty here because open() fills it from the shop's stock.
    const std::array<std::vector<std::string>, 5> entries = {{
        {},
        {"Kelas", "Ksatria", "Penyihir"},
        {"Tier", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"},
        {"Enchant", ".0 dasar", ".2", ".3", ".4"},
        {"Kualitas", "Normal", "Bagus", "Luar Biasa", "Istimewa", "Mahakarya"},
    }};
    // Five lists with four gaps of 4 between them: (412 - 16) / 5 = 79.2 each.
    const float fw = (LIST_W - 4 * 4) / 5;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto field = static_cast<ShopRules::Field>(i);
        auto* o = add_filter_list(*filter_bar_, {static_cast<float>(i) * (fw + 4), 0, fw, BAR_H}, [this, field](int index) {
            rules_.set_filter(field, index);
            // Has to come before refresh(), which keeps the scroll position it finds.
            list_->set_scroll(0);
            refresh();
        });
        for (const auto& e : entries[i]) o->add_item(e);
        filters_.push_back(o);
    }

    list_ = w.add<engine::ScrollContainer>();
    list_->drag_with_mouse = true;
    list_->set_rect({PAD, BAR_Y, LIST_W, LIST_H});
    rows_box_ = list_->add<engine::BoxContainer>(true, ROW_GAP);
    list_->view_changed.connect(*this, [this](const engine::Rect&) { cull_rows(); });

    info_ = w.add_child(UI::rich_label("", 12));
    info_->autowrap = true;
    info_->set_rect({PAD, BAR_Y + LIST_H + 6, LIST_W, 40});

    const std::array<const char*, 4> labels = {"Beli 1", "Beli 10", "Jual 1", "Jual Semua"};
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* b = w.add_child(UI::nine_button(labels[i], "button_default_idle", "button_default_active", 10, {201, 34}));
        b->font_size_override = 12;
        // The buy pair and the sell pair share the same two places; refresh() shows one pair at a
        // time.
        b->set_position({PAD + static_cast<float>(i % 2) * (201 + 9), ACTION_Y});
        const auto mode = i < 2 ? ShopRules::Tab::buy : ShopRules::Tab::sell;
        // The 0 for the last button means the whole holding to ShopRules::sell.
        const int64_t amount = i == 0 || i == 2 ? 1 : i == 1 ? 10 : 0;
        b->pressed.connect(*this, [this, mode, amount] { act(mode, amount); });
        action_.push_back(b);
    }
}

void ShopWindow::open(const engine::Json& shop, double sell_ratio) {
    if (is_open()) return;
    rules_.open(shop, sell_ratio);
    title().set_text(rules_.name());
    // The category entries depend on this shop's stock, so they are filled in before the loop
    // below selects the current entry of each list.
    auto& cats = filter_list(ShopRules::Field::cat);
    cats.clear_items();
    for (const auto& c : rules_.categories()) cats.add_item(c == "all" ? "Semua" : MarketData::cat_name(c));
    for (size_t i = 0; i < filters_.size(); ++i)
        filters_[i]->select(rules_.filter_index(static_cast<ShopRules::Field>(i)));
    list_->set_scroll(0);
    refresh();
    open_frame();
}

void ShopWindow::act(ShopRules::Tab mode, int64_t amount) {
    play(rules_.transact(mode, amount));
    // Saved whatever the outcome was, as transact() leaves saving to its caller.
    inv_.save();
    refresh();
}

void ShopWindow::pick(ShopRules::Side side, int64_t id) {
    Sound::instance().click();
    rules_.select(side, id);
    // Not a refresh: this runs inside the picked row's own input handler, and a refresh would
    // remove that row.
    repaint();
}

void ShopWindow::refresh() {
    // Emptying and refilling the list would lose the place, so it is put back once the new rows
    // stand.
    const float scroll = list_->scroll();
    rules_.list();
    while (!rows_box_->children().empty()) rows_box_->remove_child(rows_box_->children().back().get());
    // cull_rows() and repaint() walk these pointers, so they go together with the rows they point
    // to.
    row_views_.clear();
    const bool bar = rules_.filter_bar_shown();
    filter_bar_->visible = bar;
    // The lower edge stays put: with the bar the list starts at 108 and is 176 high, without it at
    // 76 and 208 high, and both end at 284.
    list_->set_rect(bar ? engine::Rect{PAD, BAR_Y + BAR_H + 4, LIST_W, LIST_H - BAR_H - 4}
                        : engine::Rect{PAD, BAR_Y, LIST_W, LIST_H});
    // The placeholder is not entered in row_views_, so it can be neither picked nor culled.
    if (rules_.rows().empty()) {
        auto* empty = rows_box_->add_child(UI::label("(kosong)", 12));
        empty->h_align = engine::HAlign::center;
        empty->custom_minimum_size = {ROW.x, ROW.y};
    }
    for (const auto& r : rules_.rows()) build_row(r);
    const bool buy = rules_.tab() == ShopRules::Tab::buy;
    tab_btn_[0]->modulate.a = buy ? 1.f : 0.6f;
    tab_btn_[1]->modulate.a = buy ? 0.6f : 1.f;
    for (size_t i = 0; i < action_.size(); ++i) action_[i]->visible = (i < 2) == buy;
    list_->set_scroll(scroll);
    // Freshly built rows have all their children showing, so the hiding is done here without
    // waiting for the view to move.
    cull_rows();
    repaint();
}

void ShopWindow::build_row(const ShopRules::Row& r) {
    auto* row = rows_box_->add<PickRow>();
    row->custom_minimum_size = ROW;
    // Side and id are copied, since `r` lies in the rules' row list, which the next listing
    // rebuilds.
    row->picked = [this, side = r.side, id = r.id] { pick(side, id); };
    auto* back = row->add<engine::PanelContainer>(UI::sbtex("textfield_listitem_idle", 6, 6));
    // This and the other children ignore the mouse so that a press anywhere on the row reaches the
    // PickRow.
    back->mouse_filter = MouseFilter::ignore;
    back->set_anchors_preset(Preset::full_rect);
    auto* icon = row->add<engine::TextureRect>(ItemIcons::instance().icon(r.id), engine::TextureRect::Stretch::keep_aspect_centered);
    icon->mouse_filter = MouseFilter::ignore;
    icon->set_rect({6, 5, 36, 36});
    ItemSparkle::attach(*icon);
    auto* name_l = row->add_child(UI::label(Items::instance().item_name(r.id), 13, quality_color(r.id)));
    name_l->mouse_filter = MouseFilter::ignore;
    name_l->clip_contents = true;
    name_l->set_rect({50, 4, ROW.x - 50 - 90, 20});
    // On the sell tab the second line gives the number held, on the buy tab what the item does.
    const std::string under = r.side == ShopRules::Side::bag ? engine::format("x%d", {r.count}) : stats_text(r.id);
    auto* sub = row->add_child(UI::label(under, 10));
    sub->mouse_filter = MouseFilter::ignore;
    sub->modulate.a = 0.85f;
    sub->set_rect({50, 25, ROW.x - 50 - 90, 16});
    auto* price = row->add_child(UI::label(engine::format("%dG", {r.price}), 13, GOLD));
    price->mouse_filter = MouseFilter::ignore;
    price->h_align = engine::HAlign::right;
    price->set_rect({ROW.x - 96, 13, 86, 20});
    row_views_.push_back({row, back, r.side, r.id});
}

void ShopWindow::repaint() {
    for (const auto& v : row_views_) {
        // The side is compared as well as the id, since the same item can be both in the stock and
        // in the bag.
        const bool sel = v.side == rules_.selected_side() && v.id == rules_.selected_item();
        v.back->own_style = UI::sbtex(sel ? "textfield_listitem_highlighted_idle" : "textfield_listitem_idle", 6, 6);
    }
    if (money()) money()->set_text(rules_.money_text());
    info_->set_text(rules_.info_text());
}

void ShopWindow::cull_rows() {
    const engine::Rect view = list_->visible_content_rect();
    const float top = view.y - CULL, bottom = view.y + view.h + CULL;
    for (size_t i = 0; i < row_views_.size(); ++i) {
        // The position comes from the index, so row_views_ must keep the order on screen and
        // ROW_STEP must match the real distance between rows.
        const float y = static_cast<float>(i) * ROW_STEP;
        const bool near = y + ROW.y >= top && y <= bottom;
        // Only the children are hidden. The row itself stays visible and keeps its place, so the
        // length of the list does not change while scrolling.
        for (auto& c : row_views_[i].row->children())
            if (c->visible != near) c->visible = near;
    }
}

int ShopWindow::drawn_rows() const {
    int n = 0;
    // The first child speaks for the whole row, because cull_rows() gives all children of a row
    // the same visibility.
    for (const auto& v : row_views_)
        if (!v.row->children().empty() && v.row->children().front()->visible) ++n;
    return n;
}

void ShopWindow::closing_steps() { inv_.save(); }

}  // namespace tavri
