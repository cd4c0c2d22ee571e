#pragma once
// Which players' records (looks) each player has been told of, on the dedicated server.
#include <cstdint>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "net/player_pairs.hpp"

namespace tavri {

// A player's changed look goes only to those who see it; the others are told once it
// comes into their sight. This keeps, per player, the number of its last change and when
// it last received a whole roster, and per pair whether the viewer was told the latest
// change (a bit, struck on the next change), so a change reaches each viewer once and a
// viewer it never meets costs nothing.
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
    // told(v, id) for each v of `viewers`, `id` found once.
    void told(std::span<const int> viewers, int id);
    // Whether `viewer` holds an older record of `id` than the current one.
    bool stale(int viewer, int id) const;
    // stale(v, id) of each v of `viewers` or'ed into out[i], `id` found once.
    void or_stale(std::span<const int> viewers, int id, std::span<uint8_t> out) const;
    // A player who left: nothing of it or about it is kept.
    void forget(int id);
    // Records of what a viewer was told, all viewers together.
    size_t told_records() const { return told_.count(); }

private:
    uint32_t slot(int id);
    // The slot of `id` when it changed since everyone was told.
    std::optional<uint32_t> changed_slot(int id) const;
    bool stale_at(int viewer, uint32_t s) const;

    uint64_t seq_ = 0;
    PlayerPairs told_{true};  // viewer -> the ids whose latest change it was told, and back
    // By slot; 0: none.
    std::vector<uint64_t> changed_at_;
    std::vector<uint64_t> entered_at_;
};

}  // namespace tavri
