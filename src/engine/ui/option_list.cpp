/*
 * Shows the items in rows of equal height and turns a pointer release into a choice on the owning
 * button. Measuring, hit testing and drawing share row_height() and the "popup" style's margins,
 * so they must change together. The owner is held by reference and is touched only while its life
 * token has not expired.
 */
#include "engine/ui/option_list.hpp"

#include <algorithm>

#include "engine/gfx/font_library.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/text_painter.hpp"

namespace engine {

OptionList::OptionList(OptionButton& owner, std::vector<std::string> items, int selected)
    : owner_(owner), owner_life_(owner.life()), items_(std::move(items)), selected_(selected) {}

float OptionList::row_height() const { return fonts().line_height(font()) + 8; }

Vec2 OptionList::content_minimum_size() const {
    StyleRef st = style("popup");
    float w = 0;
    for (auto& s : items_) w = std::max(w, fonts().measure(font(), s).x + 16);
    Vec2 m = st ? st->minimum_size() : Vec2{};
    return {w + m.x, row_height() * float(items_.size()) + m.y};
}

int OptionList::row_at(Vec2 p) const {
    StyleRef st = style("popup");
    float top = st ? st->content_margins.top : 0;
    // With top 6 and rows 24 high, y 35 gives row 1. The cast rounds towards zero, so y 3 would
    // give row 0 without the p.y < top test below.
    int i = int((p.y - top) / row_height());
    return p.y < top || i < 0 || i >= int(items_.size()) ? -1 : i;
}

bool OptionList::gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    if (e.type == T::pointer_move) hover_ = row_at(e.pos);
    if (e.type == T::pointer_down) return true;
    if (e.type == T::pointer_up) {
        int i = row_at(e.pos);
        // A release off the rows is taken but leaves the list open.
        if (i >= 0 && !owner_life_.expired()) {
            // Queued first, so the button's is_open() is already false when handlers run; select()
            // precedes the signal so they read the new choice.
            queue_free();
            owner_.select(i);
            owner_.item_selected.emit(i);
        }
        return true;
    }
    return e.is_pointer();
}

void OptionList::draw(Canvas& canvas) {
    Rect r = global_rect();
    StyleRef st = style("popup");
    if (st) st->draw(canvas, r);
    Rect inner = st ? st->content_rect(r) : r;
    float rh = row_height();
    TextStyle ts;
    ts.font = font();
    ts.color = color("font_color", theme().font_color);
    for (size_t i = 0; i < items_.size(); ++i) {
        Rect row{inner.x, inner.y + rh * float(i), inner.w, rh};
        // The chosen row is lit only while no row is hovered.
        if (int(i) == hover_ || (hover_ < 0 && int(i) == selected_))
            if (StyleRef h = style("popup.hover")) h->draw(canvas, row);
        TextPainter::line(canvas, fonts(), ts, items_[i], {row.x + 8, row.y + 4});
    }
}

}  // namespace engine
