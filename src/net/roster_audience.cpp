#include "net/roster_audience.hpp"

namespace tavri {

bool RosterAudience::tell(int viewer, int subject) {
    const uint32_t v = told_.add(viewer), s = told_.add(subject);
    if (told_.test(v, s)) return false;
    told_.set(v, s, true);
    return true;
}

bool RosterAudience::knows(int viewer, int subject) const {
    const auto v = told_.slot_of(viewer), s = told_.slot_of(subject);
    return v && s && told_.test(*v, *s);
}

void RosterAudience::forget_told(int viewer) {
    if (const auto v = told_.slot_of(viewer)) told_.clear_row(*v);
}

void RosterAudience::forget(int id, std::vector<int>* viewers) {
    if (viewers) each_viewer(id, [viewers](int viewer) { viewers->push_back(viewer); });
    told_.remove(id);
}

}  // namespace tavri
