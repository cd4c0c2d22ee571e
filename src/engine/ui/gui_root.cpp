#include "engine/ui/gui_root.hpp"

#include <algorithm>

#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"

namespace engine {

namespace {
InputEvent localized(const InputEvent& e, const Control* c) {
    InputEvent l = e;
    if (e.is_pointer()) {
        const float k = c->global_scale();
        l.pos = e.pos / k - c->global_position();
        l.delta = e.delta / k;
    }
    return l;
}
}  // namespace

GuiRoot::GuiRoot(Vec2 screen) : screen_(screen) {
    top_ = std::make_unique<Control>();
    top_->root_ = this;
    top_->name = "root";
    top_->mouse_filter = Control::MouseFilter::ignore;
    // The invisible layer that holds popups above the tree; only its children take the pointer.
    popups_ = top_->add<Control>();
    popups_->mouse_filter = Control::MouseFilter::ignore;
    popups_->name = "popups";
}

GuiRoot::~GuiRoot() = default;

void GuiRoot::set_focus(Control* c) {
    Control* old = focus_.get();
    if (old == c) return;
    focus_.set(c);
    if (old) {
        old->focus_changed(false);
        old->focus_exited.emit();
    }
    if (c) {
        c->focus_changed(true);
        c->focus_entered.emit();
    }
}

Control* GuiRoot::captured(int pointer) const {
    auto it = captures_.find(pointer);
    return it == captures_.end() ? nullptr : it->second.h.get();
}

void GuiRoot::release_capture(int pointer) { captures_.erase(pointer); }

std::vector<Control*> GuiRoot::visible_in_order(Control* scope) {
    std::vector<Control*> out;
    std::vector<Control*> stack{scope};
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        if (!c->visible) continue;
        out.push_back(c);
        for (auto it = c->children_.rbegin(); it != c->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

Control* GuiRoot::modal_control() const {
    // The last visible modal control in drawing order is on top.
    Control* found = nullptr;
    for (Control* c : visible_in_order(top_.get()))
        if (c->modal) found = c;
    return found;
}

void GuiRoot::hits_in(Control* c, Vec2 p, std::vector<Control*>& out) const {
    if (!c->visible || c->queued_free_ || !c->takes_pointer) return;
    bool inside = c->global_rect().contains(p / c->global_scale());
    if (c->clip_contents && !inside) return;
    for (auto it = c->children_.rbegin(); it != c->children_.rend(); ++it) hits_in(it->get(), p, out);
    if (inside && c->mouse_filter != Control::MouseFilter::ignore) out.push_back(c);
}

std::vector<Control*> GuiRoot::hits(Vec2 p) const {
    std::vector<Control*> out;
    hits_in(popups_, p, out);
    if (!out.empty()) return out;  // popups cover everything
    Control* modal = modal_control();
    hits_in(modal ? modal : top_.get(), p, out);
    return out;
}

Control* GuiRoot::pick(Vec2 screen_pos) const {
    auto h = hits(screen_pos / scale_);
    return h.empty() ? nullptr : h.front();
}

Control* GuiRoot::open_popup(std::unique_ptr<Control> popup) { return popups_->add_child(std::move(popup)); }

void GuiRoot::close_popup(Control* popup) {
    if (popup && popup->parent() == popups_) popup->queue_free();
}

std::vector<GuiRoot::Handle> GuiRoot::chain(Control* c) {
    // Handles, not pointers: a handler may free a control while the event travels.
    std::vector<Handle> out;
    for (; c; c = c->parent_) {
        out.emplace_back();
        out.back().set(c);
    }
    return out;
}

bool GuiRoot::deliver(Control* c, const InputEvent& e) { return c->gui_input(localized(e, c)); }

void GuiRoot::update_hover(Vec2 p) {
    Control* now = pick(p * scale_);
    Control* old = hover_.get();
    if (now == old) return;
    hover_.set(now);
    hover_since_ = time_;
    if (old) old->mouse_exited.emit();
    if (now) now->mouse_entered.emit();
}

bool GuiRoot::input(InputEvent e) {
    gestures_.feed(e, time_);
    map_.feed(e);
    if (pre_filter && pre_filter(e)) return true;
    // Something shown since the last frame is hit where it will be drawn.
    lay_out_shown(top_.get());
    bool used = route(e);
    sweep();
    if (!used) unhandled.emit(e);
    return used;
}

bool GuiRoot::route(InputEvent& e) {
    using T = InputEvent::Type;
    if (e.is_pointer()) return route_pointer(e);
    if (e.type == T::text || e.type == T::composition) {
        Control* f = focus_.get();
        return f && f->is_visible_in_tree() && deliver(f, e);
    }
    // Keys: the focused control and its parents, then focus moves.
    Control* f = focus_.get();
    if (f && !f->is_visible_in_tree()) set_focus(nullptr), f = nullptr;
    for (const Handle& h : chain(f))
        if (Control* c = h.get(); c && deliver(c, e)) return true;
    if (e.is_key_press(Key::tab)) {
        focus_next((e.mods & mod_shift) != 0);
        return true;
    }
    if (e.is_key_press(Key::escape) && popup_open()) {
        for (auto& p : popups_->children_) p->queue_free();
        return true;
    }
    return false;
}

bool GuiRoot::route_pointer(InputEvent& e) {
    using T = InputEvent::Type;
    e.pos = e.pos / scale_;
    e.delta = e.delta / scale_;
    if (e.pointer == 0) mouse_ = e.pos;
    if (e.type == T::pointer_move && !e.touch) update_hover(e.pos);

    auto cap = captures_.find(e.pointer);
    if (cap != captures_.end() && !cap->second.h.get()) {
        captures_.erase(cap);
        cap = captures_.end();
    }
    if (cap != captures_.end() && e.type != T::wheel) {
        Control* holder = cap->second.h.get();
        if (e.type == T::pointer_move) {
            // A scroll container above the holder may take the drag over.
            Vec2 moved = e.pos - cap->second.start;
            for (Control* s = holder->nearest_scroll_ancestor(); s; s = s->nearest_scroll_ancestor()) {
                if (!s->takes_drag(localized(e, s), moved)) continue;
                InputEvent cancel = e;
                cancel.type = T::pointer_cancel;
                deliver(holder, cancel);
                cap->second.h.set(s);
                InputEvent start = e;
                start.type = T::pointer_down;
                start.pos = cap->second.start;
                deliver(s, start);
                holder = s;
                break;
            }
        }
        deliver(holder, e);
        if (e.type == T::pointer_up || e.type == T::pointer_cancel) captures_.erase(e.pointer);
        return true;
    }

    if (auto sw = swallowed_.find(e.pointer); sw != swallowed_.end() && e.type != T::wheel) {
        if (e.type == T::pointer_up || e.type == T::pointer_cancel) swallowed_.erase(sw);
        return true;
    }
    if (e.type == T::pointer_down && popup_open()) {
        std::vector<Control*> in_popup;
        hits_in(popups_, e.pos, in_popup);
        if (in_popup.empty()) {
            // A press outside the menus closes them and goes no further, nor does its release.
            for (auto& p : popups_->children_) p->queue_free();
            swallowed_[e.pointer] = true;
            return true;
        }
    }
    std::vector<Control*> under = hits(e.pos);
    bool modal = modal_control() != nullptr || popup_open();
    if (e.type == T::wheel) {
        // The wheel climbs from the topmost control through its parents.
        bool stopped = false;
        for (const Handle& h : chain(under.empty() ? nullptr : under.front())) {
            Control* c = h.get();
            if (!c || c->mouse_filter == Control::MouseFilter::ignore) continue;
            if (deliver(c, e)) return true;
            if (!(c = h.get())) return true;
            stopped |= c->mouse_filter == Control::MouseFilter::stop;
        }
        return stopped || modal;
    }
    std::vector<Handle> candidates(under.size());
    for (size_t i = 0; i < under.size(); ++i) candidates[i].set(under[i]);
    for (const Handle& h : candidates) {
        Control* c = h.get();
        if (!c) continue;  // freed by a handler of this very event
        if (deliver(c, e)) {
            // The handler may have freed the control it pressed (a list rebuilt on a tap).
            if (e.type == T::pointer_down && (c = h.get())) {
                captures_[e.pointer] = Capture{{}, e.pos};
                captures_[e.pointer].h.set(c);
                if (c->focus_mode != Control::FocusMode::none) set_focus(c);
            }
            return true;
        }
        if (!(c = h.get())) return true;
        if (c->mouse_filter == Control::MouseFilter::stop) {
            if (e.type == T::pointer_down) {
                // Pressing on nothing focusable takes the focus away (closes the keyboard).
                if (Control* f = focus_.get(); f && f != c && !f->is_ancestor_of(c)) set_focus(nullptr);
            }
            return true;
        }
    }
    if (e.type == T::pointer_down && !modal) set_focus(nullptr);
    return modal;  // a modal swallows what falls outside it
}

void GuiRoot::focus_next(bool backwards) {
    std::vector<Control*> order;
    Control* scope = modal_control();
    if (!scope) scope = top_.get();
    for (Control* c : visible_in_order(scope))
        if (c->focus_mode == Control::FocusMode::all) order.push_back(c);
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), focus_.get());
    size_t i;
    if (it == order.end()) i = backwards ? order.size() - 1 : 0;
    else i = (size_t(it - order.begin()) + (backwards ? order.size() - 1 : 1)) % order.size();
    set_focus(order[i]);
}

void GuiRoot::update(double dt) {
    time_ += dt;
    for (InputEvent& lp : gestures_.poll(time_)) {
        if (pre_filter && pre_filter(lp)) continue;
        route(lp);
    }
    std::vector<Control*> stack{top_.get()};
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        if (c->queued_free_) continue;
        if (c->processing) c->process(dt);
        for (auto& ch : c->children_) stack.push_back(ch.get());
    }
    sweep();
    layout();
}

void GuiRoot::sweep() {
    // Every control of the interface would be looked at, a frame's worth of them.
    if (Control::tree_changes() == swept_) return;
    swept_ = Control::tree_changes();
    free_queued(top_.get());
}

void GuiRoot::free_queued(Control* c) {
    auto& ch = c->children_;
    for (size_t i = 0; i < ch.size();) {
        if (ch[i]->queued_free_) {
            ch.erase(ch.begin() + long(i));
        } else {
            free_queued(ch[i].get());
            ++i;
        }
    }
}

void GuiRoot::layout() {
    top_->rect_ = {{0, 0}, size()};
    layout_tree(top_.get());
}

void GuiRoot::layout_tree(Control* c) {
    Vec2 ps = c->size();
    for (auto& ch : c->children_) {
        Control& k = *ch;
        Vec2 mn = k.minimum_size();
        if (k.anchored_) {
            float l = k.anchors_.left * ps.x + k.offsets_.left, t = k.anchors_.top * ps.y + k.offsets_.top;
            float r = k.anchors_.right * ps.x + k.offsets_.right, b = k.anchors_.bottom * ps.y + k.offsets_.bottom;
            // A scaled child fills its anchors with its own, smaller units.
            const float ks = k.scale > 0 ? k.scale : 1;
            r = l + (r - l) / ks, b = t + (b - t) / ks;
            float w = std::max(r - l, mn.x), h = std::max(b - t, mn.y);
            // A control that grows past its anchors grows evenly from a centre anchor.
            if (k.anchors_.left == 0.5f && k.anchors_.right == 0.5f) l = (l + r) / 2 - w / 2;
            if (k.anchors_.top == 0.5f && k.anchors_.bottom == 0.5f) t = (t + b) / 2 - h / 2;
            k.rect_ = {l, t, w, h};
        } else {
            k.rect_.w = std::max(k.rect_.w, mn.x);
            k.rect_.h = std::max(k.rect_.h, mn.y);
        }
    }
    c->arrange();
    c->layout_stale_ = false;
    // Hidden subtrees (closed windows, other tabs) are laid out when they next show: a
    // frame would otherwise walk every control the game has ever built.
    for (auto& ch : c->children_) {
        if (ch->visible) layout_tree(ch.get());
        else ch->layout_stale_ = true;
    }
}

void GuiRoot::lay_out_shown(Control* c) {
    for (auto& ch : c->children_) {
        if (!ch->visible) continue;
        if (ch->layout_stale_) layout_tree(ch.get());
        else lay_out_shown(ch.get());
    }
}

namespace {

std::function<void(GuiRoot&)>& draw_observer() {
    static std::function<void(GuiRoot&)> observer;
    return observer;
}

}  // namespace

void GuiRoot::set_draw_observer(std::function<void(GuiRoot&)> observer) { draw_observer() = std::move(observer); }

void GuiRoot::draw(Canvas& canvas) {
    canvas.push_transform({{0, 0}, scale_});
    draw_tree(top_.get(), canvas);
    // Tooltip of what the mouse has rested on.
    Control* h = hover_.get();
    // A modal opened over the hovered control hides its tooltip too.
    if (Control* modal = modal_control(); h && modal && modal != h && !modal->is_ancestor_of(h)) h = nullptr;
    if (h && !h->tooltip.empty() && time_ - hover_since_ >= tooltip_delay && h->is_visible_in_tree()) {
        FontLibrary& fl = h->fonts();
        TextStyle ts;
        ts.font = h->font();
        ts.color = h->color("tooltip_font", {1, 1, 1, 1});
        ts.outline = 1;
        ts.outline_color = h->color("tooltip_outline", {0, 0, 0, 1});
        StyleRef st = h->style("tooltip");
        // Tooltips may run over several lines (an item's name, stats and the hint).
        const std::vector<std::string> lines = TextPainter::split_lines(h->tooltip);
        Vec2 box = TextPainter::block_size(fl, ts, lines) + (st ? st->minimum_size() : Vec2{});
        Vec2 at = mouse_ + Vec2{12, 18};
        at.x = std::min(at.x, size().x - box.x);
        at.y = std::min(at.y, size().y - box.y);
        Rect r{at, box};
        if (st) st->draw(canvas, r);
        Rect inner = st ? st->content_rect(r) : r;
        TextPainter::block(canvas, fl, ts, lines, inner, HAlign::left, VAlign::top);
    }
    canvas.pop_transform();
    if (draw_observer()) draw_observer()(*this);
}

void GuiRoot::draw_tree(Control* c, Canvas& canvas) {
    if (!c->visible || c->queued_free_) return;
    if (c->layout_stale_) layout_tree(c);
    const bool scaled = c->scale != 1 && c->scale > 0;
    if (scaled) canvas.push_transform({{0, 0}, c->scale});
    if (c->keep_picture && !canvas.noting()) draw_kept(c, canvas);
    else draw_subtree(c, canvas);
    if (scaled) canvas.pop_transform();
}

void GuiRoot::draw_kept(Control* c, Canvas& canvas) {
    // What the subtree would draw, noted: the same as when the picture was made, the
    // picture stands in; the same as last frame, it is worth making.
    canvas.begin_noting();
    draw_subtree(c, canvas);
    const uint64_t note = canvas.end_noting();
    if (!(c->kept_ && note == c->kept_note_)) {
        c->kept_.reset();
        const bool again = note == c->last_note_;
        c->last_note_ = note;
        if (!again || !canvas.begin_layer()) return draw_subtree(c, canvas);
        draw_subtree(c, canvas);
        c->kept_ = canvas.end_layer();
        c->kept_note_ = note;
    }
    canvas.draw_layer(c->kept_);
}

void GuiRoot::draw_subtree(Control* c, Canvas& canvas) {
    Rect g = c->global_rect();
    // Culling: what lies wholly outside the current clip is not drawn.
    if (auto clip = canvas.clip()) {
        Rect dev = canvas.transform().apply(g);
        if (!dev.intersects(*clip) && (c->children_.empty() || c->clip_contents)) return;
    }
    for (auto& ch : c->children_)
        if (ch->behind_parent) draw_tree(ch.get(), canvas);
    c->draw(canvas);
    if (c->clip_contents) canvas.push_clip(g);
    for (auto& ch : c->children_)
        if (!ch->behind_parent) draw_tree(ch.get(), canvas);
    if (c->clip_contents) canvas.pop_clip();
    c->draw_over(canvas);
}

}  // namespace engine
