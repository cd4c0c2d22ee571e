/*
 * Draws one half of an item's overlay on a host widget, which is its parent control, and keeps the
 * shared ItemSparkle fed with that host's state. Each frame, process in the upper control hands
 * over the host's texture, visibility and on-screen result. draw then turns the overlay into
 * shapes for the host's area, keeps them, and paints from that cache.
 */
#include "core/item_sparkle_control.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

ItemSparkleControl::ItemSparkleControl(std::shared_ptr<ItemSparkle> sparkle, bool backdrop)
    : sparkle_(std::move(sparkle)), backdrop_(backdrop) {
    behind_parent = backdrop;
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
}

engine::TextureRef ItemSparkleControl::host_texture(const engine::Control* host) {
    if (auto* r = dynamic_cast<const engine::TextureRect*>(host)) return r->texture;
    if (auto* b = dynamic_cast<const engine::TextureButton*>(host)) return b->current_texture();
    if (auto* b = dynamic_cast<const engine::Button*>(host)) return b->icon;
    return nullptr;
}

bool ItemSparkleControl::on_screen(const engine::Control& host) {
    if (!host.is_visible_in_tree()) return false;
    const engine::Control* top = &host;
    while (top->parent()) top = top->parent();
    engine::GuiRoot* root = top->root();
    engine::Rect g = host.global_rect();
    // A tree with no GuiRoot at its top is measured against its topmost control instead.
    engine::Vec2 screen = root ? root->size() : top->size();
    if (!g.intersects({0, 0, screen.x, screen.y})) return false;
    if (const engine::Control* list = host.nearest_scroll_ancestor()) return g.intersects(list->global_rect());
    return true;
}

void ItemSparkleControl::process(double dt) {
    if (backdrop_) return;  // the upper control steps the shared overlay once per frame
    const engine::Control* host = parent();
    bool hidden = !host || !host->is_visible_in_tree();
    // Without a parent, hidden is true and the && keeps on_screen from dereferencing null;
    // host_texture accepts null because a dynamic_cast of it gives null.
    sparkle_->update(dt, host_texture(host), hidden, host && on_screen(*host));
}

void ItemSparkleControl::draw(engine::Canvas& canvas) {
    const engine::Control* host = parent();
    if (!host || !host_texture(host)) return;
    engine::Rect area = ItemSparkle::ui_area(host->global_rect());
    if (!sparkle_->visible()) return;
    // Each control compares against its own last build, so both halves notice the same redraw.
    if (built_at_ != sparkle_->redraws() || !(area == built_area_)) {
        shapes_ = backdrop_ ? sparkle_->backdrop(area) : sparkle_->overlay(area);
        built_at_ = sparkle_->redraws();
        built_area_ = area;
    }
    ItemSparkle::paint(canvas, shapes_);
}

}  // namespace tavri
