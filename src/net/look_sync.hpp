#pragma once
// Which players' records (looks) each player has been told of, on the dedicated server.
#include <cstdint>
#include <cstddef>
#include <unordered_map>

#include "net/player_pairs.hpp"

namespace tavri {

// A player's changed look goes only to those who see it; the others are told once it
// comes into their sight. This keeps, per player, the number of its last change, and per
// viewer the numbers it was told (a whole roster on entering counts for every change
// before it), so a change reaches each viewer once and a viewer it never meets costs
// nothing. What a viewer was told is one bit per pair, set when it is told and struck on
// the next change, and kept both ways: a leaver is struck from the rows that hold it
// alone, in time proportional to them.
class LookSync {
public:
    // `id`'s record changed and not everyone was told.
    void changed(int id);
    // Everyone was told `id`'s record as it stands.
    void told_everyone(int id);
    // `viewer` received the whole roster as it stands.
    void entered(int viewer);
    // `viewer` received `id`'s record as it stands.
    void told(int viewer, int id);
    // Whether `viewer` holds an older record of `id` than the current one.
    bool stale(int viewer, int id) const;
    // A player who left: nothing of it or about it is kept.
    void forget(int id);
    // Records of what a viewer was told, all viewers together.
    size_t told_records() const { return told_.count(); }

private:
    uint64_t seq_ = 0;
    std::unordered_map<int, uint64_t> changed_at_;
    std::unordered_map<int, uint64_t> entered_at_;
    PlayerPairs told_{true};  // viewer -> the ids whose latest change it was told
};

}  // namespace tavri
