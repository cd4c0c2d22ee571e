/*
 * Keeps an ordered list of open windows and a queue of requested changes. open() and close() only
 * add to the queue; apply() runs it, calls the windows' handlers and gives the pointer to the last
 * window. Queries go through wanted(), which replays the queue over the open list, so they answer
 * as if the changes were already made.
 */
#include "engine/ui/window_stack.hpp"

#include <algorithm>

namespace engine {

WindowStack::WindowStack() = default;

WindowStack::~WindowStack() {
    for (const Entry& e : open_)
        if (StackWindow* w = e.get(); w && w->stack_ == this) w->stack_ = nullptr;
    for (const Change& c : pending_)
        if (StackWindow* w = c.e.get(); w && w->stack_ == this) w->stack_ = nullptr;
}

void WindowStack::open(StackWindow& w) {
    w.stack_ = this;
    pending_.push_back({{&w, w.life()}, true});
}

void WindowStack::close(StackWindow& w) {
    // A second request to close the same window ends here, as the first already counts.
    if (!contains(w)) return;
    pending_.push_back({{&w, w.life()}, false});
}

void WindowStack::close_all() {
    for (const Entry& e : wanted())
        if (StackWindow* w = e.get()) close(*w);
}

std::vector<WindowStack::Entry> WindowStack::wanted() const {
    std::vector<Entry> out;
    // A window queued for freeing is as good as gone.
    for (const Entry& e : open_)
        if (e.get() && !e.w->queued_for_free()) out.push_back(e);
    for (const Change& c : pending_) {
        StackWindow* w = c.e.get();
        if (!w || w->queued_for_free()) continue;
        // Removing first avoids duplicates and moves a reopened window up: A, B with A opened
        // again becomes B, A.
        std::erase_if(out, [w](const Entry& e) { return e.w == w; });
        if (c.open) out.push_back(c.e);
    }
    return out;
}

void WindowStack::prune() {
    std::erase_if(open_, [](const Entry& e) { return !e.get() || e.w->queued_for_free(); });
}

void WindowStack::apply() {
    prune();
    if (pending_.empty()) return;
    // Handlers run below may ask for more; those wait for the next apply.
    std::vector<Change> todo;
    // Emptying the queue before the loop keeps handlers from growing the list being walked.
    todo.swap(pending_);
    for (const Change& c : todo) {
        StackWindow* w = c.e.get();
        if (!w) continue;
        auto at = std::find_if(open_.begin(), open_.end(), [w](const Entry& e) { return e.w == w; });
        const bool was_open = at != open_.end();
        if (was_open) open_.erase(at);
        if (c.open) {
            open_.push_back(c.e);
            w->visible = true;
            w->move_to_front();
            // A window that was already open is only raised, without a second on_open().
            if (!was_open) {
                w->on_open();
                w->opened.emit();
            }
        } else if (was_open) {
            w->visible = false;
            w->modal = false;
            w->on_close();
            w->closed.emit();
        }
    }
    // Handlers may have freed windows, and restack() uses the raw pointers, so dead entries must
    // go first.
    prune();
    restack();
    changed.emit();
}

void WindowStack::restack() {
    for (size_t i = 0; i < open_.size(); ++i) {
        StackWindow* w = open_[i].w;
        const bool top = i + 1 == open_.size();
        w->takes_pointer = top;
        w->modal = top && w->modal_window;
    }
}

void WindowStack::frame(double dt) {
    apply();
    // A window's frame may close windows; the copy keeps the walk safe.
    const std::vector<Entry> now = open_;
    for (const Entry& e : now)
        if (StackWindow* w = e.get(); w && contains(*w)) w->frame(dt);
}

bool WindowStack::escape() {
    StackWindow* w = top();
    if (!w) return false;
    w->escape();
    return true;
}

bool WindowStack::input_free() const {
    for (const Entry& e : wanted())
        if (e.w->holds_input) return false;
    return true;
}

bool WindowStack::contains(const StackWindow& w) const {
    for (const Entry& e : wanted())
        if (e.w == &w) return true;
    return false;
}

StackWindow* WindowStack::top() const {
    const auto all = wanted();
    return all.empty() ? nullptr : all.back().w;
}

size_t WindowStack::size() const { return wanted().size(); }

}  // namespace engine
