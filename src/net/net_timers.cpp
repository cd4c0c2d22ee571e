/*
 * Keeps one-shot callbacks in an unsorted list and, whenever advance() moves the clock, runs those
 * due by time, then by order of adding.
 */
#include "net/net_timers.hpp"

namespace tavri {

void NetTimers::after(double delay, std::function<void()> fn) {
    timers_.push_back({now_ + (delay > 0 ? delay : 0), ++seq_, std::move(fn)});
}

void NetTimers::advance(double dt) {
    if (dt > 0) now_ += dt;
    // One due timer at a time, earliest first: a callback may change the list.
    for (;;) {
        size_t best = timers_.size();
        for (size_t i = 0; i < timers_.size(); ++i) {
            if (timers_[i].due > now_) continue;
            if (best == timers_.size() || timers_[i].due < timers_[best].due ||
                (timers_[i].due == timers_[best].due && timers_[i].seq < timers_[best].seq))
                best = i;
        }
        if (best == timers_.size()) return;
        // Moved out and erased before the call, since fn may grow or clear the list. A timer it
        // adds without delay runs in this same advance.
        std::function<void()> fn = std::move(timers_[best].fn);
        timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(best));
        fn();
    }
}

void NetTimers::clear() { timers_.clear(); }

}  // namespace tavri
