#include "net/look_sync.hpp"

#include <algorithm>

namespace tavri {

void LookSync::changed(int id) {
    changed_at_[id] = ++seq_;
    // What was told of it before is old now.
    if (const auto s = told_.slot_of(id)) told_.cut_to(*s);
}

void LookSync::told_everyone(int id) {
    changed_at_.erase(id);
    if (const auto s = told_.slot_of(id)) told_.cut_to(*s);
}

void LookSync::entered(int viewer) {
    entered_at_[viewer] = seq_;
    if (const auto v = told_.slot_of(viewer)) told_.cut_from(*v);
}

void LookSync::told(int viewer, int id) {
    if (!changed_at_.contains(id)) return;  // nothing newer than what everyone was told
    told_.set(told_.add(viewer), told_.add(id), true);
}

bool LookSync::stale(int viewer, int id) const {
    const auto c = changed_at_.find(id);
    if (c == changed_at_.end()) return false;
    if (const auto e = entered_at_.find(viewer); e != entered_at_.end() && e->second >= c->second) return false;
    const auto v = told_.slot_of(viewer), s = told_.slot_of(id);
    return !(v && s && told_.test(*v, *s));
}

void LookSync::forget(int id) {
    changed_at_.erase(id);
    entered_at_.erase(id);
    told_.remove(id);
}

}  // namespace tavri
