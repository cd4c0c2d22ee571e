#include "net/player_pairs.hpp"

#include <algorithm>

namespace tavri {

uint32_t PlayerPairs::add(int id) {
    const auto [it, fresh] = slot_of_.try_emplace(id, 0);
    if (!fresh) return it->second;
    if (!free_.empty()) {
        it->second = free_.back();
        free_.pop_back();
        slot_id_[it->second] = id;
        return it->second;
    }
    it->second = static_cast<uint32_t>(slot_id_.size());
    slot_id_.push_back(id);
    if (slot_id_.size() > words_ * 64) {
        // Rows grow twice as wide, each copied to its new place.
        const size_t wider = std::max<size_t>(1, words_ * 2);
        grow(bits_, wider);
        if (both_ways_) grow(back_, wider);
        words_ = wider;
    } else {
        bits_.resize(slot_id_.size() * words_, 0);
        if (both_ways_) back_.resize(slot_id_.size() * words_, 0);
    }
    return it->second;
}

void PlayerPairs::grow(std::vector<uint64_t>& m, size_t wider) const {
    std::vector<uint64_t> grown(slot_id_.size() * wider, 0);
    for (size_t r = 0; r + 1 < slot_id_.size(); ++r) std::copy_n(m.data() + r * words_, words_, grown.data() + r * wider);
    m = std::move(grown);
}

void PlayerPairs::cut_from(uint32_t slot) {
    each(slot, [&](uint32_t to) { put(back_, to, slot, false); });
    std::fill_n(row(slot), words_, 0);
}

void PlayerPairs::cut_to(uint32_t slot) {
    each_from(slot, [&](uint32_t from) { put(bits_, from, slot, false); });
    std::fill_n(back_.data() + slot * words_, words_, 0);
}

void PlayerPairs::cut(uint32_t slot) {
    cut_from(slot);
    cut_to(slot);
}

size_t PlayerPairs::count() const {
    size_t n = 0;
    for (uint64_t w : bits_) n += static_cast<size_t>(std::popcount(w));
    return n;
}

std::optional<uint32_t> PlayerPairs::slot_of(int id) const {
    const auto it = slot_of_.find(id);
    if (it == slot_of_.end()) return std::nullopt;
    return it->second;
}

void PlayerPairs::remove(int id) {
    const auto it = slot_of_.find(id);
    if (it == slot_of_.end()) return;
    if (both_ways_) cut(it->second);
    std::fill_n(row(it->second), words_, 0);
    free_.push_back(it->second);
    slot_of_.erase(it);
}

void PlayerPairs::clear() {
    slot_of_.clear();
    slot_id_.clear();
    free_.clear();
    words_ = 0;
    bits_.clear();
    back_.clear();
}

}  // namespace tavri
