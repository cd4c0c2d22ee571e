/*
 * Stores the pairs as a bit matrix in which a player's slot is both its row and its bit in every
 * other row. remove() only marks the slot in gone_; settle() later strikes marked slots from the
 * matrix and moves them to free_, where add() looks before it enlarges anything. Adding may
 * reallocate the rows, so row pointers must not be kept across add().
 */
#include "net/player_pairs.hpp"

#include <algorithm>

namespace tavri {

uint32_t PlayerPairs::add(int id) {
    if (const auto held = slot_of_.find(id)) return *held;
    // Slots of leavers come back only through settle(); reused earlier, one would pass its old
    // pairs on to the newcomer.
    if (free_.empty() && gone_count_ > 0) settle();
    if (!free_.empty()) {
        const uint32_t slot = free_.back();
        free_.pop_back();
        slot_id_[slot] = id;
        slot_of_.put(id, slot);
        return slot;
    }
    const auto slot = static_cast<uint32_t>(slot_id_.size());
    slot_of_.put(id, slot);
    slot_id_.push_back(id);
    // The 65th slot no longer fits one word, so rows go from 64 to 128 bits.
    if (slot_id_.size() > words_ * 64) {
        // Rows grow twice as wide, each copied to its new place.
        const size_t wider = std::max<size_t>(1, words_ * 2);
        // words_ keeps the old width until both matrices are copied, because grow() finds the old
        // rows by it.
        grow(bits_, wider);
        if (both_ways_) grow(back_, wider);
        gone_.resize(wider, 0);
        words_ = wider;
    } else {
        bits_.resize(slot_id_.size() * words_, 0);
        if (both_ways_) back_.resize(slot_id_.size() * words_, 0);
    }
    return slot;
}

void PlayerPairs::grow(std::vector<uint64_t>& m, size_t wider) const {
    std::vector<uint64_t> grown(slot_id_.size() * wider, 0);
    // The newest slot is already counted but has no old row to copy, so the loop stops one short.
    for (size_t r = 0; r + 1 < slot_id_.size(); ++r) std::copy_n(m.data() + r * words_, words_, grown.data() + r * wider);
    m = std::move(grown);
}

std::optional<uint32_t> PlayerPairs::slot_of(int id) const { return slot_of_.find(id); }

void PlayerPairs::clear_row(uint32_t slot) {
    // The turned-round bits go first, since this row is the list of where they lie.
    if (both_ways_) each(slot, [&](uint32_t to) { put(back_, to, slot, false); });
    std::fill_n(row(slot), words_, 0);
}

void PlayerPairs::clear_column(uint32_t slot) {
    if (both_ways_) {
        each_from(slot, [&](uint32_t from) { put(bits_, from, slot, false); });
        std::fill_n(back_.data() + slot * words_, words_, 0);
        return;
    }
    for (uint32_t from = 0; from < slot_id_.size(); ++from) put(bits_, from, slot, false);
}

void PlayerPairs::remove(int id) {
    const auto slot = slot_of_.find(id);
    if (!slot) return;
    // Slot 70, for example, is bit 6 of word 1.
    gone_[*slot >> 6] |= uint64_t{1} << (*slot & 63);
    ++gone_count_;
    slot_of_.erase(id);
}

void PlayerPairs::settle() {
    if (gone_count_ == 0) return;
    const auto strike = [this](std::vector<uint64_t>& m) {
        for (size_t r = 0; r < slot_id_.size(); ++r) {
            uint64_t* row = m.data() + r * words_;
            // A leaver's own row is emptied whole; other rows lose only the leavers' bits.
            if ((gone_[r >> 6] >> (r & 63)) & 1) {
                std::fill_n(row, words_, 0);
                continue;
            }
            for (size_t w = 0; w < words_; ++w) row[w] &= ~gone_[w];
        }
    };
    strike(bits_);
    if (both_ways_) strike(back_);
    for (size_t w = 0; w < words_; ++w)
        for (uint64_t bits = gone_[w]; bits; bits &= bits - 1)
            free_.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
    std::fill(gone_.begin(), gone_.end(), 0);
    gone_count_ = 0;
}

size_t PlayerPairs::count() const {
    size_t n = 0;
    // Walks skip leavers as columns only, so their rows are passed over here.
    for (uint32_t r = 0; r < slot_id_.size(); ++r)
        if (!((gone_[r >> 6] >> (r & 63)) & 1)) walk(row(r), [&n](uint32_t) { ++n; });
    return n;
}

void PlayerPairs::clear() {
    slot_of_.clear();
    slot_id_.clear();
    free_.clear();
    words_ = 0;
    bits_.clear();
    back_.clear();
    gone_.clear();
    gone_count_ = 0;
}

}  // namespace tavri
