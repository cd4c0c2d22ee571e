#include "net/roster_audience.hpp"

#include <algorithm>

namespace tavri {

bool RosterAudience::tell(int viewer, int subject) {
    const uint32_t v = told_.add(viewer), s = told_.add(subject);
    if (told_.test(v, s)) return false;
    told_.set(v, s, true);
    heard_by_.set(heard_by_.add(subject), heard_by_.add(viewer), true);
    return true;
}

bool RosterAudience::knows(int viewer, int subject) const {
    const auto v = told_.slot_of(viewer), s = told_.slot_of(subject);
    return v && s && told_.test(*v, *s);
}

void RosterAudience::forget_told(int viewer) {
    const auto v = told_.slot_of(viewer);
    if (!v) return;
    const auto hv = heard_by_.slot_of(viewer);
    told_.each(*v, [&](uint32_t s) {
        if (const auto hs = heard_by_.slot_of(told_.id_at(s)); hs && hv) heard_by_.set(*hs, *hv, false);
    });
    std::fill_n(told_.row(*v), told_.words(), 0);
}

void RosterAudience::forget(int id, std::vector<int>* viewers) {
    forget_told(id);
    if (const auto h = heard_by_.slot_of(id)) {
        const auto t = told_.slot_of(id);
        heard_by_.each(*h, [&](uint32_t v) {
            const int viewer = heard_by_.id_at(v);
            if (viewers) viewers->push_back(viewer);
            if (const auto tv = told_.slot_of(viewer); tv && t) told_.set(*tv, *t, false);
        });
    }
    told_.remove(id);
    heard_by_.remove(id);
}

void RosterAudience::clear() {
    told_.clear();
    heard_by_.clear();
}

}  // namespace tavri
