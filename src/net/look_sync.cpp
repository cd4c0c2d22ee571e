#include "net/look_sync.hpp"

#include <algorithm>

namespace tavri {

void LookSync::told(int viewer, int id) {
    const auto c = changed_at_.find(id);
    if (c == changed_at_.end()) return;  // nothing newer than what everyone was told
    told_[viewer][id] = c->second;
}

bool LookSync::stale(int viewer, int id) const {
    const auto c = changed_at_.find(id);
    if (c == changed_at_.end()) return false;
    uint64_t known = 0;
    if (const auto e = entered_at_.find(viewer); e != entered_at_.end()) known = e->second;
    if (const auto v = told_.find(viewer); v != told_.end())
        if (const auto t = v->second.find(id); t != v->second.end()) known = std::max(known, t->second);
    return c->second > known;
}

void LookSync::forget(int id) {
    changed_at_.erase(id);
    entered_at_.erase(id);
    told_.erase(id);
    for (auto& [viewer, ids] : told_) ids.erase(id);
}

}  // namespace tavri
