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
// shift. A slot let go is handed out again. Kept both ways, the pairs are also held turned
// round, so that who relates to a player is one row too and not a search of every row.
class PlayerPairs {
public:
    explicit PlayerPairs(bool both_ways = false) : both_ways_(both_ways) {}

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
        put(bits_, from, to, on);
        if (both_ways_) put(back_, to, from, on);
    }
    bool test(uint32_t from, uint32_t to) const { return (row(from)[to >> 6] >> (to & 63)) & 1; }
    // Calls fn(slot) for every slot set in the row of `from`.
    template <class F>
    void each(uint32_t from, F fn) const {
        walk(row(from), fn);
    }
    // Kept both ways: calls fn(slot) for every slot whose row has `to` set.
    template <class F>
    void each_from(uint32_t to, F fn) const {
        walk(back_.data() + to * words_, fn);
    }
    // Kept both ways: every pair `slot` is in, either side, is cleared.
    void cut(uint32_t slot);
    // Kept both ways: every pair with `slot` on the right is cleared.
    void cut_to(uint32_t slot);
    // Kept both ways: every pair with `slot` on the left is cleared.
    void cut_from(uint32_t slot);
    // Pairs set, all rows together.
    size_t count() const;
    // `id` leaves: its row is emptied and its slot freed. Its bit in other rows is the
    // caller's to clear first (it knows which rows hold it), unless kept both ways.
    void remove(int id);
    void clear();

private:
    void put(std::vector<uint64_t>& m, uint32_t from, uint32_t to, bool on) {
        uint64_t& w = m[from * words_ + (to >> 6)];
        const uint64_t bit = uint64_t{1} << (to & 63);
        w = on ? w | bit : w & ~bit;
    }
    template <class F>
    void walk(const uint64_t* r, F fn) const {
        for (size_t w = 0; w < words_; ++w)
            for (uint64_t bits = r[w]; bits; bits &= bits - 1)
                fn(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
    void grow(std::vector<uint64_t>& m, size_t wider) const;

    bool both_ways_;
    std::unordered_map<int, uint32_t> slot_of_;
    std::vector<int> slot_id_;
    std::vector<uint32_t> free_;
    size_t words_ = 0;            // per row
    std::vector<uint64_t> bits_;  // row after row
    std::vector<uint64_t> back_;  // kept both ways: bits_ turned round
};

}  // namespace tavri
