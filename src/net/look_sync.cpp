/*
 * Numbers each change to a record and compares that number with the one current when a viewer got
 * the whole roster. A later change is stale for that viewer until told() sets the pair's bit.
 * told_everyone() settles a change for all at once by zeroing its number.
 */
#include "net/look_sync.hpp"

namespace tavri {

uint32_t LookSync::slot(int id) {
    const uint32_t s = told_.add(id);
    if (changed_at_.size() < told_.slots()) {
        changed_at_.resize(told_.slots(), 0);
        entered_at_.resize(told_.slots(), 0);
    }
    return s;
}

void LookSync::changed(int id) {
    const uint32_t s = slot(id);
    // Counted up first, so 0 stays free for none.
    changed_at_[s] = ++seq_;
    // What anyone was told of it is old now.
    told_.clear_column(s);
}

void LookSync::told_everyone(int id) {
    if (const auto s = told_.slot_of(id)) changed_at_[*s] = 0;
}

void LookSync::entered(int viewer) {
    const uint32_t v = slot(viewer);
    // Stands for all changes so far, so the row's bits can go: entering at 5 leaves change 5 known
    // and change 6 stale.
    entered_at_[v] = seq_;
    told_.clear_row(v);
}

std::optional<uint32_t> LookSync::changed_slot(int id) const {
    const auto s = told_.slot_of(id);
    if (!s || changed_at_[*s] == 0) return std::nullopt;  // nothing newer than what everyone was told
    return s;
}

void LookSync::told(int viewer, int id) { told(std::span<const int>(&viewer, 1), id); }

void LookSync::told(std::span<const int> viewers, int id) {
    const auto s = changed_slot(id);
    if (!s) return;
    for (int viewer : viewers) told_.set(slot(viewer), *s, true);
}

bool LookSync::stale_at(int viewer, uint32_t s) const {
    const auto v = told_.slot_of(viewer);
    if (!v) return true;
    return changed_at_[s] > entered_at_[*v] && !told_.test(*v, s);
}

bool LookSync::stale(int viewer, int id) const {
    const auto s = changed_slot(id);
    return s && stale_at(viewer, *s);
}

void LookSync::or_stale(std::span<const int> viewers, int id, std::span<uint8_t> out) const {
    const auto s = changed_slot(id);
    if (!s) return;
    for (size_t i = 0; i < viewers.size(); ++i) out[i] |= stale_at(viewers[i], *s);
}

void LookSync::forget(int id) {
    const auto s = told_.slot_of(id);
    if (!s) return;
    // slot() zeroes only the entries it adds, so a slot handed out again would bring these numbers
    // along.
    changed_at_[*s] = entered_at_[*s] = 0;
    told_.remove(id);
}

}  // namespace tavri
