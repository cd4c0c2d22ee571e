/*
 * Draws the workshop and passes its input on to `WorkshopRules`, which holds the state. The
 * constructor builds the fixed controls once; `open` loads a station into them and fills the list
 * of categories. Picking a row, changing tier or filter and crafting all change the rules first
 * and then call `refresh`, which rewrites the skill line and tier buttons, rebuilds the rows and
 * ends with the detail area. Rows and chips are thrown away and made anew each time, so nothing
 * should hold on to them across a refresh.
 */
#include "screens/modal/workshop_window.hpp"

#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/crafting.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/modal/pick_row.hpp"

namespace tavri {

namespace {

// The layout is in fixed window coordinates from the top left. The list ends at 304, the
// ingredients start at 308 and the info text at 354; the action row is measured up from the
// window's bottom instead, and the info text fills what lies between.
constexpr float PAD = 18, SKILL_Y = 46, TIERS_Y = 60, TIER_H = 24, LIST_Y = 90, LIST_BOTTOM = 304;
constexpr float FILTER_H = 26, BAR_W = 120, BAR_H = 6;
constexpr float LIST_W = WorkshopWindow::SIZE.x - 2 * PAD;
constexpr float DETAIL_Y = LIST_BOTTOM + 4, INFO_Y = DETAIL_Y + 46;
constexpr float ACTION_H = 34, ACTION_Y = WorkshopWindow::SIZE.y - 16 - ACTION_H, ACTION_GAP = 9;
constexpr engine::Color GREEN{0.45f, 1.f, 0.5f, 1}, RED{1.f, 0.45f, 0.4f, 1};
constexpr engine::Color BAR_BACK{0, 0, 0, 0.45f}, BAR_FILL{0.45f, 0.8f, 1.f, 1};
constexpr float DIM_OTHER = 0.7f, DIM_LOCKED = 0.4f, DIM_ROW = 0.55f, DIM_BUTTON = 0.5f;

engine::Label* add_label(engine::Control& parent, const std::string& text, int size, engine::Rect r,
                         engine::Color color = UI::PARCHMENT) {
    auto* l = parent.add_child(UI::label(text, size, color));
    // Labels let the mouse through, so a click on a row's text still reaches the row beneath it.
    l->mouse_filter = engine::Control::MouseFilter::ignore;
    l->clip_text = true;
    l->set_rect(r);
    return l;
}

}  // namespace

WorkshopWindow::WorkshopWindow(engine::WindowStack& stack, Inventory& inv)
    : ModalFrame(stack, SIZE), inv_(inv), rules_(inv) {
    name = "WorkshopWindow";
    build_content();
}

void WorkshopWindow::build_content() {
    engine::Control& w = window();
    skill_ = add_label(w, "", 11, {PAD, SKILL_Y - 8, LIST_W - BAR_W - 8, 16});
    auto* back = w.add<engine::ShadeRect>(BAR_BACK);
    // The two shades serve as plain coloured bars here, so they must neither be modal nor catch
    // the mouse.
    back->modal = false;
    back->mouse_filter = MouseFilter::ignore;
    back->clear_anchors();
    back->set_rect({PAD + LIST_W - BAR_W, SKILL_Y - 3, BAR_W, BAR_H});
    bar_fill_ = w.add<engine::ShadeRect>(BAR_FILL);
    bar_fill_->modal = false;
    bar_fill_->mouse_filter = MouseFilter::ignore;
    bar_fill_->clear_anchors();

    // Eight buttons have seven gaps of 4 between them. The 7 is written out, so it has to change
    // along with `TIERS`.
    const float tier_w = (LIST_W - 7 * 4) / WorkshopRules::TIERS;
    for (int t = 1; t <= WorkshopRules::TIERS; ++t) {
        auto* b = w.add_child(UI::nine_button(engine::format("T%d", {int64_t{t}}), "button_default_idle",
                                              "button_default_active", 10, {tier_w, TIER_H}));
        b->font_size_override = 11;
        b->set_position({PAD + static_cast<float>(t - 1) * (tier_w + 4), TIERS_Y});
        // `t` is captured by value, because the loop variable is gone by the time a button is
        // pressed.
        b->pressed.connect(*this, [this, t] { show_tier(t); });
        tiers_.push_back(b);
    }

    filter_row_ = w.add<engine::Control>();
    filter_row_->mouse_filter = MouseFilter::ignore;
    filter_row_->set_rect({PAD, LIST_Y, LIST_W, FILTER_H});
    const float fw = (LIST_W - 2 * 4) / 3;
    for (int i = 0; i < 3; ++i) {
        // The loop index is cast straight to `Field`, so the lists stand in the enum's order:
        // category, class, enchant. `filters_` keeps the same order, which the fixed indices below
        // and in `open` depend on.
        const auto field = static_cast<WorkshopRules::Field>(i);
        auto* o = add_filter_list(*filter_row_, {static_cast<float>(i) * (fw + 4), 0, fw, FILTER_H}, [this, field](int index) {
            rules_.set_filter(field, index);
            list_->set_scroll(0);
            refresh();
        });
        filters_.push_back(o);
    }
    // The position of an entry is what reaches `set_filter`, so these must line up with
    // `VOC_KEYS`. The categories depend on the station and are filled in by `open`.
    for (const char* e : {"Semua Kelas", "Ksatria", "Penyihir"}) filters_[1]->add_item(e);
    // Here too the position counts: entry 2 is ".2" and selects variant 2, while entry 1 takes the
    // base items.
    for (const char* e : {"Semua Enchant", ".0 dasar", ".2", ".3", ".4"}) filters_[2]->add_item(e);

    list_ = w.add<engine::ScrollContainer>();
    list_->drag_with_mouse = true;
    list_->drag_threshold = DRAG_START;
    list_->wheel_step = WHEEL_STEP;
    rows_box_ = list_->add<engine::BoxContainer>(true, ROW_GAP);

    caption_ = add_label(w, "Bahan:", 11, {PAD, DETAIL_Y, 60, 16});
    chips_box_ = w.add<engine::BoxContainer>(false, 6);
    chips_box_->set_rect({PAD + 56, DETAIL_Y, LIST_W - 56, 40});
    info_ = add_label(w, "", 11, {PAD, INFO_Y, LIST_W, ACTION_Y - INFO_Y - 4});
    info_->autowrap = true;
    info_->v_align = engine::VAlign::top;

    const std::array<const char*, 3> labels = {"Buat 1", "Buat 5", "Buat Maks"};
    // Paired with the labels by index; 0 is how `WorkshopRules::make` is told to craft as many as
    // possible.
    const std::array<int64_t, 3> amounts = {1, 5, 0};
    const float bw = (LIST_W - 2 * ACTION_GAP) / 3;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* b = w.add_child(UI::nine_button(labels[i], "button_default_idle", "button_default_active", 10, {bw, ACTION_H}));
        b->font_size_override = 12;
        b->set_position({PAD + static_cast<float>(i) * (bw + ACTION_GAP), ACTION_Y});
        b->pressed.connect(*this, [this, n = amounts[i]] { make(n); });
        makes_[i] = b;
    }
}

void WorkshopWindow::open(const engine::Json& door) {
    // While the window is open a second call changes nothing, so the station in use and its
    // selection stay.
    if (is_open()) return;
    // Comes first, since the title, the categories and the refresh below read from the newly
    // opened station.
    rules_.open(door);
    title().set_text(rules_.title());
    auto& cats = *filters_[0];
    cats.clear_items();
    for (const auto& c : rules_.categories()) cats.add_item(c == "all" ? "Semua Kategori" : MarketData::cat_name(c));
    // Brings the lists back to their first entry, matching the filters the rules have just reset.
    for (auto* f : filters_) f->select(0);
    list_->set_scroll(0);
    // Filled before the frame opens, so the previous station's rows are already gone when it
    // appears.
    refresh();
    open_frame();
}

void WorkshopWindow::pick(int index) {
    Sound::instance().click();
    rules_.select(index);
    refresh();
}

void WorkshopWindow::show_tier(int t) {
    // Locked tiers can be shown as well; their rows then tell which level is needed.
    rules_.set_tier(t);
    list_->set_scroll(0);
    refresh();
}

void WorkshopWindow::make(int64_t amount) {
    // The craft happens once, when the range is evaluated; the loop then plays the returned sounds
    // in order, the level-up after the success sound.
    for (int sound : rules_.make(amount)) play(sound);
    refresh();
}

void WorkshopWindow::refresh() {
    skill_->set_text(rules_.skill_line());
    // The fill shares the back bar's left edge and grows to the right: 25 percent of 120 is a
    // width of 30.
    bar_fill_->set_rect({PAD + LIST_W - BAR_W, SKILL_Y - 3, BAR_W * static_cast<float>(rules_.skill_percent() / 100), BAR_H});
    for (int t = 1; t <= WorkshopRules::TIERS; ++t) {
        engine::Button& b = *tiers_[static_cast<size_t>(t - 1)];
        // A tier without recipes is hidden, but the other buttons keep their places because
        // positions are fixed when they are built.
        b.visible = rules_.tier_has_recipes(t);
        const bool locked = rules_.tier_locked(t);
        // The shown tier is at full brightness even when locked; among the rest, locked ones are
        // darker than unlocked ones.
        const float k = t == rules_.tier() ? 1.f : locked ? DIM_LOCKED : DIM_OTHER;
        b.modulate = {k, k, k, 1};
        b.tooltip = locked ? engine::format("Terbuka di Lv %d", {Crafting::unlock_level(t, rules_.kind())}) : "";
    }
    const bool filters = rules_.filter_row_shown();
    filter_row_->visible = filters;
    // With the filter row the list starts at 90 + 26 + 4 = 120 and is 184 high, otherwise it
    // starts at 90 and is 214 high. The bottom edge stays put.
    const float top = filters ? LIST_Y + FILTER_H + 4 : LIST_Y;
    list_->set_rect({PAD, top, LIST_W, LIST_BOTTOM - top});

    // Remembered before the rows are emptied and set again once they are back, so picking a row or
    // crafting does not lose the reader's place. Callers that want the top set the scroll to 0
    // before refreshing.
    const float scroll = list_->scroll();
    while (!rows_box_->children().empty()) rows_box_->remove_child(rows_box_->children().back().get());
    // These entries point at the rows just removed, so they are dropped before new ones are added.
    row_views_.clear();
    for (size_t i = 0; i < rules_.rows().size(); ++i) build_row(static_cast<int>(i), rules_.rows()[i]);
    list_->set_scroll(scroll);
    update_detail();
}

void WorkshopWindow::build_row(int index, const WorkshopRules::Row& r) {
    auto* row = rows_box_->add<PickRow>();
    row->custom_minimum_size = ROW;
    // The index is the row's position in the current list. It stays right because a refresh
    // replaces the rows together with their handlers.
    row->picked = [this, index] { pick(index); };
    const bool sel = index == rules_.selected();
    auto* back = row->add<engine::PanelContainer>(
        UI::sbtex(sel ? "textfield_listitem_highlighted_idle" : "textfield_listitem_idle", 6, 6));
    back->mouse_filter = MouseFilter::ignore;
    back->set_anchors_preset(Preset::full_rect);
    const int64_t id = engine::json_int(r.recipe, "out", 0);
    auto* icon = row->add<engine::TextureRect>(ItemIcons::instance().icon(id), engine::TextureRect::Stretch::keep_aspect_centered);
    icon->mouse_filter = MouseFilter::ignore;
    icon->set_rect({6, 4, 36, 36});
    ItemSparkle::attach(*icon);
    // Width of the status column at the right edge; the name and stats are narrowed by it so that
    // long texts are clipped there.
    const float right_w = 96;
    add_label(*row, r.name, 12, {48, 3, ROW.x - 48 - right_w - 6, 18});
    auto* stats = add_label(*row, r.stats, 9, {48, 23, ROW.x - 48 - right_w - 6, 16});
    stats->modulate.a = 0.85f;
    // Green is kept for recipes that can be made now. Locked and short ones are both red, and the
    // dimming below tells them apart.
    auto* right = add_label(*row, r.right, 11, {ROW.x - right_w - 8, 13, right_w, 18},
                            r.status == WorkshopRules::Status::can ? GREEN : RED);
    right->h_align = engine::HAlign::right;
    if (r.status == WorkshopRules::Status::locked) row->modulate = {DIM_ROW, DIM_ROW, DIM_ROW, 1};
    row_views_.push_back({row, back});
}

void WorkshopWindow::update_detail() {
    const bool sel = rules_.selected() >= 0;
    for (auto* b : makes_) {
        // Without a selection there is nothing to craft, so the three buttons are disabled as well
        // as faded.
        b->disabled = !sel;
        b->modulate.a = sel ? 1.f : DIM_BUTTON;
    }
    caption_->visible = sel;
    while (!chips_box_->children().empty()) chips_box_->remove_child(chips_box_->children().back().get());
    for (const auto& c : rules_.chips()) {
        auto* chip = chips_box_->add<engine::Control>();
        // The chip's children are placed by hand, so it states its own size for the box: a 34 wide
        // icon, then text from 36 to 76.
        chip->custom_minimum_size = {76, 40};
        chip->tooltip = c.tooltip;
        auto* icon = chip->add<engine::TextureRect>(ItemIcons::instance().icon(c.icon_id),
                                                    engine::TextureRect::Stretch::keep_aspect_centered);
        icon->mouse_filter = MouseFilter::ignore;
        icon->set_rect({0, 2, 34, 34});
        ItemSparkle::attach(*icon);
        add_label(*chip, c.count, 11, {36, 3, 40, 16}, c.enough ? GREEN : RED);
        if (!c.tier.empty()) add_label(*chip, c.tier, 9, {36, 20, 40, 14});
    }
    // Set even without a selection, when the rules supply the hint or the last message.
    info_->set_text(rules_.info_text());
}

// Crafting changes the inventory, but `make` does not save it; this window saves it here.
void WorkshopWindow::closing_steps() { inv_.save(); }

}  // namespace tavri
