/*
 * Builds a square item cell from layered child controls and turns raw pointer events into tap and
 * double-tap signals. Filling the cell and selecting it each store one flag and then repaint, so
 * the lit look and the worn-out tint stay independent. A press leaves two flags behind that decide
 * whether the following release counts as a tap.
 */
#include "screens/modal/store_cell.hpp"

#include "core/assets.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/item_tooltip.hpp"
#include "core/ui.hpp"
#include "screens/overlay/bag_text.hpp"

namespace tavri {

namespace {
constexpr engine::Color BROKEN{1, 0.45f, 0.45f, 1};
}

StoreCell::StoreCell(float size, float inset, int count_size) {
    set_size({size, size});
    custom_minimum_size = {size, size};
    mouse_filter = MouseFilter::stop;
    background_ = add<engine::NinePatchPanel>(Assets::instance().ui("grid_background_idle"), engine::Margins{5, 5, 5, 5});
    background_->mouse_filter = MouseFilter::ignore;
    background_->set_rect({0, 0, size, size});
    icon_ = add<engine::TextureRect>(nullptr, engine::TextureRect::Stretch::keep_aspect_centered);
    icon_->mouse_filter = MouseFilter::ignore;
    icon_->set_rect({inset, inset, size - 2 * inset, size - 2 * inset});
    ItemSparkle::attach(*icon_);
    auto c = UI::label("", count_size, {1, 1, 1, 1});
    c->outline_override = 3;
    c->h_align = engine::HAlign::right;
    c->mouse_filter = MouseFilter::ignore;
    // With size 40 and count_size 10 the label starts at y 25 and is 14 high, ending 1 above the
    // bottom edge; its width of 37 keeps right-aligned digits 3 from the right edge.
    c->set_rect({0, size - static_cast<float>(count_size) - 5, size - 3, static_cast<float>(count_size) + 4});
    count_ = add_child(std::move(c));
}

void StoreCell::show(const BagCell& e) {
    if (e) {
        icon_->texture = ItemIcons::instance().icon(e->id);
        count_->set_text(e->n > 1 ? std::to_string(e->n) : "");
        tooltip = ItemTooltip::describe_stack(e->id, e->n) + BagText::durability_line(*e);
        // An item without durability is never tinted, whatever its dur field holds.
        broken_ = e->has_dur() && e->dur <= 0;
    } else {
        icon_->texture = nullptr;
        count_->set_text("");
        tooltip.clear();
        broken_ = false;
    }
    paint_background();
}

void StoreCell::set_selected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    paint_background();
}

void StoreCell::paint_background() {
    background_->texture = Assets::instance().ui(selected_ ? "grid_background_active" : "grid_background_idle");
    background_->modulate = broken_ ? BROKEN : engine::Color{1, 1, 1, 1};
}

bool StoreCell::gui_input(const engine::InputEvent& e) {
    using T = engine::InputEvent::Type;
    if (e.type == T::pointer_down) {
        if (e.button != engine::MouseButton::left) return false;
        held_ = true;
        // A double tap arrives as press, release, press, release: the first release emits tapped,
        // the second press emits double_tapped, and this flag silences the second release.
        swallow_up_ = e.double_click;
        if (e.double_click) double_tapped.emit();
        return true;
    }
    if (e.type == T::pointer_up && e.button == engine::MouseButton::left) {
        // The press must have begun on this cell and the release must fall inside it, so dragging
        // off the cell cancels the tap.
        const bool tap = held_ && !swallow_up_ && engine::Rect{{0, 0}, size()}.contains(e.pos);
        // Both flags are cleared before the signal goes out, so handlers run with the cell ready
        // for the next press.
        held_ = swallow_up_ = false;
        if (tap) tapped.emit();
        return true;
    }
    if (e.type == T::pointer_cancel) held_ = swallow_up_ = false;
    return false;
}

}  // namespace tavri
