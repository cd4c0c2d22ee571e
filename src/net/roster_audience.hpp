#pragma once
// Which players of the dedicated server's world hold whose record.
#include <cstdint>
#include <span>
#include <vector>

#include "net/player_pairs.hpp"

namespace tavri {

// The server tells a player of another (sends it that player's record) when it first
// comes into sight, or when its roster on entering names it; from then on that player's
// changes and its leaving reach the one told, and nobody else. Kept both ways, so that who
// holds a record and what one holds are each a walk of one row.
class RosterAudience {
public:
    // `viewer` is told of `subject`; false when it already was.
    bool tell(int viewer, int subject);
    // tell(v, subject) for each v of `viewers`, the subject found once: fresh[i] says whether
    // viewers[i] was told now.
    void tell(int subject, std::span<const int> viewers, std::vector<uint8_t>& fresh);
    bool knows(int viewer, int subject) const;
    // Calls fn(viewer) for every player that holds `subject`'s record.
    template <class F>
    void each_viewer(int subject, F fn) const {
        if (const auto s = told_.slot_of(subject)) told_.each_from(*s, [&](uint32_t v) { fn(told_.id_at(v)); });
    }
    // `id` leaves: those that held its record go into `viewers`, and both what it held and
    // who held it are forgotten.
    void forget(int id, std::vector<int>* viewers = nullptr);
    // `viewer` holds nothing any more (its roster is built again).
    void forget_told(int viewer);
    void clear() { told_.clear(); }

private:
    bool tell_slots(uint32_t viewer, uint32_t subject);

    PlayerPairs told_{true};  // viewer -> the players it holds, and back
};

}  // namespace tavri
