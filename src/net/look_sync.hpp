#pragma once
// Which players' records (looks) each player has been told of, on the dedicated server.
#include <cstdint>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace tavri {

// A player's changed look goes only to those who see it; the others are told once it
// comes into their sight. This keeps, per player, the number of its last change, and per
// viewer the numbers it was told (a whole roster on entering counts for every change
// before it), so a change reaches each viewer once and a viewer it never meets costs
// nothing.
class LookSync {
public:
    // `id`'s record changed and not everyone was told.
    void changed(int id) { changed_at_[id] = ++seq_; }
    // Everyone was told `id`'s record as it stands.
    void told_everyone(int id) { changed_at_.erase(id); }
    // `viewer` received the whole roster as it stands.
    void entered(int viewer);
    // `viewer` received `id`'s record as it stands.
    void told(int viewer, int id);
    // Whether `viewer` holds an older record of `id` than the current one.
    bool stale(int viewer, int id) const;
    // A player who left: nothing of it or about it is kept.
    void forget(int id);
    // Records of what a viewer was told, all viewers together.
    size_t told_records() const;

private:
    // Strikes what `viewer` was told, from both sides.
    void drop_told(int viewer);

    uint64_t seq_ = 0;
    std::unordered_map<int, uint64_t> changed_at_;
    std::unordered_map<int, uint64_t> entered_at_;
    std::unordered_map<int, std::unordered_map<int, uint64_t>> told_;  // viewer -> id -> change told
    // id -> the viewers that hold a record of it, so a leaver is struck from those alone
    // and not looked for in every viewer's records.
    std::unordered_map<int, std::unordered_set<int>> told_of_;
};

}  // namespace tavri
