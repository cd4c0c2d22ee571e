#pragma once
// A relation between players as a row of bits per player.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tavri {

// Which players stand in a relation to which (who sees whom, who was told of whom): every
// player in it holds a slot, and the row of bits of its slot marks the slots it relates
// to. Setting and testing a pair is a shift and a mask; a row is compared or walked word
// by word, so a relation over thousands of players needs no list to sort, search or
// shift. A slot let go is handed out again.
class PlayerPairs {
public:
    // The slot of `id`, given one if it has none yet.
    uint32_t add(int id);
    std::optional<uint32_t> slot_of(int id) const;
    int id_at(uint32_t slot) const { return slot_id_[slot]; }
    // Slots handed out so far, free ones among them; rows are this many bits wide at least.
    size_t slots() const { return slot_id_.size(); }
    size_t words() const { return words_; }
    uint64_t* row(uint32_t slot) { return bits_.data() + slot * words_; }
    const uint64_t* row(uint32_t slot) const { return bits_.data() + slot * words_; }

    void set(uint32_t from, uint32_t to, bool on) {
        uint64_t& w = row(from)[to >> 6];
        const uint64_t bit = uint64_t{1} << (to & 63);
        w = on ? w | bit : w & ~bit;
    }
    bool test(uint32_t from, uint32_t to) const { return (row(from)[to >> 6] >> (to & 63)) & 1; }
    // Calls fn(slot) for every slot set in the row of `from`.
    template <class F>
    void each(uint32_t from, F fn) const {
        const uint64_t* r = row(from);
        for (size_t w = 0; w < words_; ++w)
            for (uint64_t bits = r[w]; bits; bits &= bits - 1)
                fn(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
    // `id` leaves: its row is emptied and its slot freed. Its bit in other rows is the
    // caller's to clear first (it knows which rows hold it).
    void remove(int id);
    void clear();

private:
    std::unordered_map<int, uint32_t> slot_of_;
    std::vector<int> slot_id_;
    std::vector<uint32_t> free_;
    size_t words_ = 0;            // per row
    std::vector<uint64_t> bits_;  // row after row
};

}  // namespace tavri
