/*
 * Draws the trainer's rows from TrainerRules and hands each button press back to it. The
 * constructor creates the lasting widgets once, and open() fills the rules before the frame
 * appears. After every train() or equip() call, refresh() throws all rows away and builds them
 * again from rules_.rows(), so no row is ever patched in place. The widget pointers in row_views_
 * are therefore good only until the next refresh().
 */
#include "screens/modal/skill_trainer_window.hpp"

#include "core/ui.hpp"
#include "core/vocation_data.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

namespace {

constexpr float PAD = 18, LIST_Y = 44, LIST_W = 412, LIST_H = 278;
constexpr engine::Vec2 BUTTON{88, 24};
constexpr float PIP = 6, PIP_GAP = 1.5f;
constexpr engine::Color PIP_LIT{1.f, 0.8f, 0.25f, 1}, PIP_DARK{0.2f, 0.16f, 0.12f, 0.8f};
constexpr engine::Color EQUIPPED{0.5f, 1.f, 0.55f, 1};

// A row takes presses on itself, so they do nothing to the window under it.
class TrainerRow : public engine::Control {
public:
    // Only the two press events are claimed; every other event type returns false.
    bool gui_input(const engine::InputEvent& e) override {
        return e.type == engine::InputEvent::Type::pointer_down || e.type == engine::InputEvent::Type::pointer_up;
    }
};

}  // namespace

SkillTrainerWindow::SkillTrainerWindow(engine::WindowStack& stack, Inventory& inv)
    : ModalFrame(stack, SIZE), inv_(inv), rules_(inv) {
    name = "SkillTrainerWindow";
    // Has to come before the first refresh(), which uses money() without a null check.
    add_money_label();
    engine::Control& w = window();
    list_ = w.add<engine::ScrollContainer>();
    list_->set_rect({PAD, LIST_Y, LIST_W, LIST_H});
    rows_box_ = list_->add<engine::BoxContainer>(true, ROW_GAP);
    info_ = w.add_child(UI::label("", 12));
    info_->autowrap = true;
    info_->v_align = engine::VAlign::top;
    info_->clip_text = true;
    info_->mouse_filter = MouseFilter::ignore;
    // Takes the space left under the list: it starts at 44 + 278 + 4 = 326 and is 380 - 326 - 10 =
    // 44 high.
    info_->set_rect({PAD, LIST_Y + LIST_H + 4, LIST_W, SIZE.y - (LIST_Y + LIST_H + 4) - 10});
}

// The rules are loaded first because the title and refresh() read from them. The scroll is zeroed
// before refresh(), which keeps whatever offset it finds, so a reopened window starts at the top.
void SkillTrainerWindow::open(const engine::Json& door) {
    if (is_open()) return;
    rules_.open(door);
    title().set_text(rules_.title());
    list_->set_scroll(0);
    refresh();
    open_frame();
}

void SkillTrainerWindow::train(const std::string& id) {
    play(rules_.train(id));
    refresh();
}

void SkillTrainerWindow::equip(const std::string& id) {
    rules_.equip(id);
    refresh();
}

void SkillTrainerWindow::refresh() {
    // Read before the rows go, since an emptied list has nothing to scroll; it is put back once
    // the new rows stand.
    const float scroll = list_->scroll();
    money()->set_text(rules_.money_text());
    info_->set_text(rules_.info_text());
    while (!rows_box_->children().empty()) rows_box_->remove_child(rows_box_->children().back().get());
    // The entries point at widgets of the rows just removed, so they go together with them.
    row_views_.clear();
    for (const auto& r : rules_.rows()) build_row(r);
    list_->set_scroll(scroll);
}

void SkillTrainerWindow::build_row(const TrainerRules::Row& r) {
    auto* row = rows_box_->add<TrainerRow>();
    row->custom_minimum_size = ROW;
    auto* back = row->add<engine::PanelContainer>(
        UI::sbtex(r.held ? "textfield_listitem_highlighted_idle" : "textfield_listitem_idle", 6, 6));
    back->mouse_filter = MouseFilter::ignore;
    back->set_anchors_preset(Preset::full_rect);
    auto* icon = row->add<engine::TextureRect>(VocationData::skill_icon(r.id), engine::TextureRect::Stretch::keep_aspect_centered);
    icon->mouse_filter = MouseFilter::ignore;
    icon->set_rect({8, 5, 36, 36});
    // Width of the whole pip line, with gaps only between pips; five pips, for example, would take
    // 5 * 6 + 4 * 1.5 = 36, the icon's width.
    const float pips_w = VocationData::MAX_RANK * PIP + (VocationData::MAX_RANK - 1) * PIP_GAP;
    for (int i = 0; i < VocationData::MAX_RANK; ++i) {
        auto* pip = row->add<engine::ShadeRect>(i < r.rank ? PIP_LIT : PIP_DARK);
        pip->modal = false;
        pip->clear_anchors();
        pip->mouse_filter = MouseFilter::ignore;
        pip->set_rect({8 + (36 - pips_w) / 2 + static_cast<float>(i) * (PIP + PIP_GAP), 45, PIP, PIP});
    }
    // The text ends at 50 + 256 = 306, four short of the buttons, which start at 404 - 88 - 6 =
    // 310.
    const float text_x = 50, text_w = ROW.x - BUTTON.x - 10 - text_x;
    auto* name_l = row->add_child(UI::label(r.name_line, 10));
    name_l->mouse_filter = MouseFilter::ignore;
    // Still needed beside the shrinking below, which stops at size 8: a name too wide even then is
    // cut at the edge.
    name_l->clip_text = true;
    name_l->set_rect({text_x, 4, text_w, 14});
    // A long skill name steps the line down a size rather than lose its end.
    while (name_l->font_size_override > 8 && name_l->text_place() && name_l->text_place()->text.w > text_w)
        --name_l->font_size_override;
    auto* desc = row->add_child(UI::label(r.desc, 9));
    desc->mouse_filter = MouseFilter::ignore;
    desc->autowrap = true;
    desc->clip_text = true;
    desc->v_align = engine::VAlign::top;
    desc->modulate.a = 0.9f;
    desc->set_rect({text_x, 19, text_w, 38});

    auto* train = row->add_child(UI::nine_button(r.train_text, "button_default_idle", "button_default_active", 10, BUTTON));
    train->font_size_override = 10;
    train->set_position({ROW.x - BUTTON.x - 6, 5});
    train->disabled = !r.can_train;
    if (train->disabled) train->modulate.a = 0.6f;
    // The local `train` hides the method of that name, hence `this->`. The id is copied because
    // `r` is only a reference lent for this call, while the press comes later.
    train->pressed.connect(*this, [this, id = r.id] { this->train(id); });
    auto* equip = row->add_child(UI::nine_button(r.equip_text, "button_default_idle", "button_default_active", 10, BUTTON));
    equip->font_size_override = 10;
    equip->set_position({ROW.x - BUTTON.x - 6, 31});
    equip->disabled = !r.can_equip;
    // An equipped skill stays green and undimmed even when its button is disabled, so both font
    // colours are set.
    if (r.equipped) {
        equip->color_overrides["font_color"] = EQUIPPED;
        equip->color_overrides["font_disabled"] = EQUIPPED;
    } else if (equip->disabled) equip->modulate.a = 0.6f;
    equip->pressed.connect(*this, [this, id = r.id] { this->equip(id); });
    row_views_.push_back({r.id, train, equip, name_l, r.held});
}

void SkillTrainerWindow::closing_steps() { inv_.save(); }

}  // namespace tavri
