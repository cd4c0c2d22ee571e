/*
 * Keeps the items, the chosen index and the caption in step, and runs a drop-down list as a popup
 * of the GuiRoot. The list holds its own copy of the items and reports back through select() and
 * item_selected. The popup is held as a raw pointer beside a weak life token, so is_open() must be
 * asked before the pointer is used.
 */
#include "engine/ui/option_button.hpp"

#include <algorithm>

#include "engine/gfx/font_library.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/option_list.hpp"

namespace engine {


OptionButton::OptionButton() {
    h_align = HAlign::left;
    pressed.connect(*this, [this] { is_open() ? close() : open(); });
}

void OptionButton::add_item(std::string t) {
    items_.push_back(std::move(t));
    // The first item added becomes the choice; select() itself emits no signal.
    if (selected_ < 0) select(0);
}

void OptionButton::clear_items() {
    close();
    items_.clear();
    selected_ = -1;
    text.clear();
}

void OptionButton::select(int i) {
    // An index out of range leaves the choice as it was, while -1 clears choice and caption.
    if (i < -1 || i >= int(items_.size())) return;
    selected_ = i;
    text = i >= 0 ? items_[size_t(i)] : std::string();
}

// The token is tested before the pointer is followed, and a list already queued for freeing counts
// as closed.
bool OptionButton::is_open() const { return popup_ && !popup_life_.expired() && !popup_->queued_for_free(); }

void OptionButton::open() {
    GuiRoot* r = root();
    if (!r || items_.empty() || is_open()) return;
    auto list = std::make_unique<OptionList>(*this, items_, selected_);
    list->set_theme(std::make_shared<Theme>(theme()));  // popups live outside the tree: take its look along
    Rect g = global_rect();
    Vec2 m = list->minimum_size();
    float y = g.end().y + 2;
    // With a root 600 high, a button at y 560 of height 30 and a list 120 high, 592 + 120 does not
    // fit, so y becomes 438.
    if (y + m.y > r->size().y) y = std::max(0.f, g.y - m.y - 2);  // no room below: open upwards
    list->set_rect({g.x, y, std::max(m.x, g.w), m.y});
    popup_ = r->open_popup(std::move(list));
    popup_life_ = popup_->life();
}

void OptionButton::close() {
    if (!is_open()) return;
    if (GuiRoot* r = root()) r->close_popup(popup_);
    popup_ = nullptr;
}

Vec2 OptionButton::content_minimum_size() const {
    Vec2 m = Button::content_minimum_size();
    float widest = 0;
    for (auto& s : items_) widest = std::max(widest, fonts().measure(text_style().font, s).x);
    float tw = text.empty() ? 0 : fonts().measure(text_style().font, text).x;
    // The caption's width is swapped for the widest item's, so choosing another item does not
    // resize the button.
    return {m.x - tw + widest + 18, m.y};
}

std::optional<Control::TextPlace> OptionButton::text_place() const {
    std::optional<TextPlace> p = Button::text_place();
    if (p) p->room.w = std::max(0.f, std::min(p->room.w, size().x - ARROW_ROOM - p->room.x));
    return p;
}

void OptionButton::draw(Canvas& canvas) {
    Button::draw(canvas);
    // The arrow that says "opens a list".
    Rect r = global_rect();
    Vec2 c{r.end().x - ARROW_ROOM / 2 - 4, r.center().y};
    Color col = text_style().color * modulate_in_tree();
    canvas.fill_polygon({{c.x - 5, c.y - 2}, {c.x + 5, c.y - 2}, {c.x, c.y + 4}}, col);
}

}  // namespace engine
