#include "net/look_sync.hpp"

#include <algorithm>

namespace tavri {

void LookSync::entered(int viewer) {
    entered_at_[viewer] = seq_;
    drop_told(viewer);
}

void LookSync::told(int viewer, int id) {
    const auto c = changed_at_.find(id);
    if (c == changed_at_.end()) return;  // nothing newer than what everyone was told
    told_[viewer][id] = c->second;
    told_of_[id].insert(viewer);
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

void LookSync::drop_told(int viewer) {
    const auto v = told_.find(viewer);
    if (v == told_.end()) return;
    for (const auto& [id, change] : v->second) {
        const auto of = told_of_.find(id);
        if (of == told_of_.end()) continue;
        of->second.erase(viewer);
        if (of->second.empty()) told_of_.erase(of);
    }
    told_.erase(v);
}

void LookSync::forget(int id) {
    changed_at_.erase(id);
    entered_at_.erase(id);
    drop_told(id);
    if (const auto of = told_of_.find(id); of != told_of_.end()) {
        for (int viewer : of->second) {
            const auto v = told_.find(viewer);
            if (v == told_.end()) continue;
            v->second.erase(id);
            if (v->second.empty()) told_.erase(v);
        }
        told_of_.erase(of);
    }
}

size_t LookSync::told_records() const {
    size_t n = 0;
    for (const auto& [viewer, ids] : told_) n += ids.size();
    return n;
}

}  // namespace tavri
