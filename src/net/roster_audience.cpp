/*
 * Translates player ids into slots of one two-way table of who was told of whom; telling adds
 * unknown players, asking and forgetting do not.
 */
#include "net/roster_audience.hpp"

namespace tavri {

bool RosterAudience::tell_slots(uint32_t viewer, uint32_t subject) {
    if (told_.test(viewer, subject)) return false;
    told_.set(viewer, subject, true);
    return true;
}

bool RosterAudience::tell(int viewer, int subject) {
    const uint32_t v = told_.add(viewer);
    return tell_slots(v, told_.add(subject));
}

void RosterAudience::tell(int subject, std::span<const int> viewers, std::vector<uint8_t>& fresh) {
    const uint32_t s = told_.add(subject);
    fresh.resize(viewers.size());
    // Adding viewers may move the rows, but s stays good: it is a number, and a held slot is not
    // reassigned.
    for (size_t i = 0; i < viewers.size(); ++i) fresh[i] = tell_slots(told_.add(viewers[i]), s);
}

bool RosterAudience::knows(int viewer, int subject) const {
    const auto v = told_.slot_of(viewer), s = told_.slot_of(subject);
    return v && s && told_.test(*v, *s);
}

void RosterAudience::forget_told(int viewer) {
    if (const auto v = told_.slot_of(viewer)) told_.clear_row(*v);
}

void RosterAudience::forget(int id, std::vector<int>* viewers) {
    // Collected before remove(), after which the id has no slot to look up.
    if (viewers) each_viewer(id, [viewers](int viewer) { viewers->push_back(viewer); });
    told_.remove(id);
}

}  // namespace tavri
