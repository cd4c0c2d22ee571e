#pragma once
// A relation between players as a row of bits per player.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/id_slots.hpp"

namespace tavri {

// Which players stand in a relation to which (who sees whom, who was told of whom): every
// player in it holds a slot, and the row of bits of its slot marks the slots it relates
// to. Setting and testing a pair is a shift and a mask; a row is compared or walked word
// by word, so a relation over thousands of players needs no list to sort, search or
// shift. Kept both ways, the pairs are also held turned round, so that who relates to a
// player is one row walk too.
//
// A player who leaves is struck from every row at once, though not one by one: its slot is
// set aside, walks skip it from then on, and the slots set aside are struck from all rows
// in one pass over them (settle()), which runs before a slot is handed out again. A crowd
// leaving in one frame costs one pass, not one per leaver.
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
    // A row as it lies: until settle() it may still hold bits of slots set aside.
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
    // Every pair with `slot` on the left is cleared.
    void clear_row(uint32_t slot);
    // Every pair with `slot` on the right is cleared: a walk of its row turned round when
    // kept both ways, else of every row.
    void clear_column(uint32_t slot);
    // `id` leaves: it has no slot from now on, and no walk meets it. Its pairs are struck
    // by the next settle().
    void remove(int id);
    // Strikes the slots of those who left from every row in one pass and frees them.
    void settle();
    // Pairs set, all rows together.
    size_t count() const;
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
            for (uint64_t bits = r[w] & ~gone_[w]; bits; bits &= bits - 1)
                fn(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
    void grow(std::vector<uint64_t>& m, size_t wider) const;

    bool both_ways_;
    IdSlots slot_of_;
    std::vector<int> slot_id_;
    std::vector<uint32_t> free_;
    size_t words_ = 0;            // per row
    std::vector<uint64_t> bits_;  // row after row
    std::vector<uint64_t> back_;  // kept both ways: bits_ turned round
    std::vector<uint64_t> gone_;  // one row: the slots set aside until settle()
    size_t gone_count_ = 0;
};

}  // namespace tavri
