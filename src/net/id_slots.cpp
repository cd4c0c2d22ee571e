#include "net/id_slots.hpp"

namespace tavri {

size_t IdSlots::home(int id) const {
    // The id itself: ids are handed out one after another, so they rarely share a home, and
    // a walk of players in rising order reads the table front to back.
    return static_cast<uint32_t>(id) & (table_.size() - 1);
}

std::optional<uint32_t> IdSlots::find(int id) const {
    if (table_.empty()) return std::nullopt;
    const size_t mask = table_.size() - 1;
    for (size_t i = home(id);; i = (i + 1) & mask) {
        const Entry& e = table_[i];
        if (e.slot == EMPTY) return std::nullopt;
        if (e.id == id) return e.slot;
    }
}

void IdSlots::put(int id, uint32_t slot) {
    if ((used_ + 1) * 2 > table_.size()) grow();
    const size_t mask = table_.size() - 1;
    size_t i = home(id);
    while (table_[i].slot != EMPTY) i = (i + 1) & mask;
    table_[i] = {id, slot};
    ++used_;
}

void IdSlots::erase(int id) {
    if (table_.empty()) return;
    const size_t mask = table_.size() - 1;
    size_t i = home(id);
    for (; table_[i].id != id || table_[i].slot == EMPTY; i = (i + 1) & mask)
        if (table_[i].slot == EMPTY) return;
    // Those after it in its run move back into the gap unless that would put them before
    // their home, so that every search still meets no gap on its way.
    for (size_t j = (i + 1) & mask; table_[j].slot != EMPTY; j = (j + 1) & mask) {
        const size_t h = home(table_[j].id);
        const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        if (stays) continue;
        table_[i] = table_[j];
        i = j;
    }
    table_[i] = {};
    --used_;
}

void IdSlots::clear() {
    table_.clear();
    used_ = 0;
    bits_ = 0;
}

void IdSlots::grow() {
    std::vector<Entry> old;
    old.swap(table_);
    bits_ = bits_ == 0 ? 4 : bits_ + 1;
    table_.assign(size_t{1} << bits_, Entry{});
    used_ = 0;
    for (const Entry& e : old)
        if (e.slot != EMPTY) put(e.id, e.slot);
}

}  // namespace tavri
