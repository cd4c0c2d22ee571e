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
        std::vector<uint64_t> grown(slot_id_.size() * wider, 0);
        for (size_t r = 0; r + 1 < slot_id_.size(); ++r) std::copy_n(bits_.data() + r * words_, words_, grown.data() + r * wider);
        bits_ = std::move(grown);
        words_ = wider;
    } else {
        bits_.resize(slot_id_.size() * words_, 0);
    }
    return it->second;
}

std::optional<uint32_t> PlayerPairs::slot_of(int id) const {
    const auto it = slot_of_.find(id);
    if (it == slot_of_.end()) return std::nullopt;
    return it->second;
}

void PlayerPairs::remove(int id) {
    const auto it = slot_of_.find(id);
    if (it == slot_of_.end()) return;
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
}

}  // namespace tavri
