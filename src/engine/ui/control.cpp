/*
 * Keeps the tree of controls and answers the questions that depend on a control's place in it. A
 * parent owns its children, parent_ points back without owning, and root() climbs to the top
 * control to find the GuiRoot that holds focus and hover. Other queries climb the same way: scale
 * and modulate multiply along the path, visibility needs every ancestor visible, and a look entry
 * comes from the nearest theme that has it before the fallback theme is asked. Nothing climbed for
 * is cached here, so moving a control takes effect at the next call.
 */
#include "engine/ui/control.hpp"

#include <algorithm>
#include <atomic>

#include "engine/gfx/font_library.hpp"
#include "engine/ui/gui_root.hpp"

namespace engine {

Control::Control() = default;
Control::~Control() = default;

namespace {
// One count for all trees. Relaxed order is enough for counting, but it does not make other
// changes to a control visible to another thread.
std::atomic<uint64_t> g_tree_changes{0};
}  // namespace

uint64_t Control::tree_changes() { return g_tree_changes.load(std::memory_order_relaxed); }

Control* Control::add_child(std::unique_ptr<Control> child) {
    if (!child) return nullptr;
    // A subtree may bring controls queued before it was added.
    g_tree_changes.fetch_add(1, std::memory_order_relaxed);
    if (child->parent_) child = child->parent_->remove_child(child.get());
    child->parent_ = this;
    Control* raw = child.get();
    children_.push_back(std::move(child));
    // Popups stay above everything else.
    if (root_ && root_->popup_layer() && raw != root_->popup_layer()) root_->popup_layer()->move_to_front();
    return raw;
}

// Gives ownership to the caller: dropping the result destroys the child. Null when the control is
// not a direct child. The tree count stays as it is.
std::unique_ptr<Control> Control::remove_child(Control* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Control> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void Control::move_to_front() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    if (it == sib.end()) return;
    // Moves this control to the end and keeps the others in order: a, b, c, d becomes a, c, d, b
    // for b. The parent's list shifts, so don't call this while looping over it.
    std::rotate(it, it + 1, sib.end());
}

// Only marks the control and raises the count; the control stays in its parent's list and remains
// usable until it is really freed.
void Control::queue_free() {
    queued_free_ = true;
    g_tree_changes.fetch_add(1, std::memory_order_relaxed);
}

GuiRoot* Control::root() const {
    const Control* c = this;
    while (c->parent_) c = c->parent_;
    return c->root_;
}

bool Control::is_ancestor_of(const Control* other) const {
    // Starts at the other's parent, so a control is not its own ancestor, and null gives false.
    for (const Control* c = other ? other->parent_ : nullptr; c; c = c->parent_)
        if (c == this) return true;
    return false;
}

Vec2 Control::global_position() const {
    // A scaled control's own units start where it stands in its parent's units.
    Vec2 in_parent = parent_ ? parent_->global_position() + rect_.pos() : rect_.pos();
    // With scale 1.5, a spot at (150, 30) in the parent's units becomes (100, 20); multiplying by
    // global_scale() leads back.
    return scale != 1 && scale > 0 ? in_parent / scale : in_parent;
}

float Control::global_scale() const {
    float k = 1;
    // A scale of zero or less counts as 1, matching global_position(), which doesn't divide by
    // such a scale.
    for (const Control* c = this; c; c = c->parent_) k *= c->scale > 0 ? c->scale : 1;
    return k;
}

Vec2 Control::minimum_size() const {
    Vec2 c = content_minimum_size();
    return {std::max(custom_minimum_size.x, c.x), std::max(custom_minimum_size.y, c.y)};
}

void Control::set_anchors(Anchors a, Margins offsets) {
    anchored_ = true;
    anchors_ = a;
    offsets_ = offsets;
}

void Control::set_anchors_preset(Preset p, float m) {
    Vec2 s = minimum_size();
    // The offsets store the size as it is at this call, so set text and minimum size first. For
    // bottom_right with margin 10 and size 100 by 40 they are -110, -50, -10, -10: in a parent of
    // 800 by 600 the control spans 690 to 790 across and 550 to 590 down.
    s = {std::max(s.x, rect_.w), std::max(s.y, rect_.h)};
    using P = Preset;
    switch (p) {
    case P::top_left: set_anchors({0, 0, 0, 0}, {m, m, m + s.x, m + s.y}); break;
    case P::top_right: set_anchors({1, 0, 1, 0}, {-m - s.x, m, -m, m + s.y}); break;
    case P::bottom_left: set_anchors({0, 1, 0, 1}, {m, -m - s.y, m + s.x, -m}); break;
    case P::bottom_right: set_anchors({1, 1, 1, 1}, {-m - s.x, -m - s.y, -m, -m}); break;
    // A centred axis ignores the margin and puts half the size on each side of the parent's
    // middle.
    case P::center: set_anchors({.5f, .5f, .5f, .5f}, {-s.x / 2, -s.y / 2, s.x / 2, s.y / 2}); break;
    case P::center_top: set_anchors({.5f, 0, .5f, 0}, {-s.x / 2, m, s.x / 2, m + s.y}); break;
    case P::center_bottom: set_anchors({.5f, 1, .5f, 1}, {-s.x / 2, -m - s.y, s.x / 2, -m}); break;
    case P::center_left: set_anchors({0, .5f, 0, .5f}, {m, -s.y / 2, m + s.x, s.y / 2}); break;
    case P::center_right: set_anchors({1, .5f, 1, .5f}, {-m - s.x, -s.y / 2, -m, s.y / 2}); break;
    case P::top_wide: set_anchors({0, 0, 1, 0}, {m, m, -m, m + s.y}); break;
    case P::bottom_wide: set_anchors({0, 1, 1, 1}, {m, -m - s.y, -m, -m}); break;
    case P::left_wide: set_anchors({0, 0, 0, 1}, {m, m, m + s.x, -m}); break;
    case P::right_wide: set_anchors({1, 0, 1, 1}, {-m - s.x, m, -m, -m}); break;
    case P::full_rect: set_anchors({0, 0, 1, 1}, {m, m, -m, -m}); break;
    }
}

bool Control::is_visible_in_tree() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible) return false;
    return true;
}

Color Control::modulate_in_tree() const {
    Color m = modulate;
    for (const Control* c = parent_; c; c = c->parent_) m = m * c->modulate;
    return m;
}

bool Control::has_focus() const {
    GuiRoot* r = root();
    return r && r->focus_owner() == this;
}

void Control::grab_focus() {
    if (GuiRoot* r = root()) r->set_focus(this);
}

void Control::release_focus() {
    // Checks the owner first, so that a control without focus can't take it from another.
    if (GuiRoot* r = root(); r && r->focus_owner() == this) r->set_focus(nullptr);
}

bool Control::hovered() const {
    GuiRoot* r = root();
    return r && r->hovered() == this;
}

const Theme& Control::theme() const {
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_) return *c->theme_;
    return *Theme::fallback();
}

StyleRef Control::style(const std::string& n) const {
    // An override ends the search even when it holds a null style; the caller then has to draw
    // something itself, as CheckBox does.
    if (auto it = style_overrides.find(n); it != style_overrides.end()) return it->second;
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_)
            if (StyleRef s = c->theme_->style(n)) return s;
    return Theme::fallback()->style(n);
}

Color Control::color(const std::string& n, Color fallback) const {
    if (auto it = color_overrides.find(n); it != color_overrides.end()) return it->second;
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_)
            if (const Color* col = c->theme_->color(n)) return *col;
    const Color* col = Theme::fallback()->color(n);
    return col ? *col : fallback;
}

float Control::constant(const std::string& n, float fallback) const {
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_)
            if (const float* v = c->theme_->constant(n)) return *v;
    const float* v = Theme::fallback()->constant(n);
    return v ? *v : fallback;
}

Font Control::font() const {
    Font f = theme().font;
    // The font comes whole from the nearest theme; zero or a negative override keeps that theme's
    // size.
    if (font_size_override > 0) f.size = font_size_override;
    return f;
}

FontLibrary& Control::fonts() const { return FontLibrary::global(); }

Control* Control::nearest_scroll_ancestor() const {
    // Begins above this control, so a scroll container inside another finds the outer one.
    for (Control* c = parent_; c; c = c->parent_)
        if (c->is_scroll_container()) return c;
    return nullptr;
}

}  // namespace engine
