#pragma once
// One stack of items lying on a floor tile, and the two shapes it takes outside the game:
// an entry of the floor loot file (and of the snapshot a player gets on entering) and the
// five-value list that travels when one tile changes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

struct FloorStack {
    int64_t id = 0;
    int64_t n = 1;
    std::string owner;  // loot owner lock: character name, empty for none
    int64_t until = 0;  // end of the lock, unix seconds
    int dur = -1;       // durability of a worn item, -1 for none

    // Taken only by `owner` until `until` has come.
    bool locked_for(std::string_view who, int64_t now) const { return !owner.empty() && owner != who && now < until; }
    // Seconds the lock still holds against others at `now`; 0 when it does not.
    int64_t lock_left(int64_t now) const { return owner.empty() || now >= until ? 0 : until - now; }

    // [id, n, owner, until, dur].
    engine::Json wire() const;
    // From a wire list of at least two values; owner, until and dur only from a full one.
    // Nothing for a shorter list or one whose id is not a whole number.
    static std::optional<FloorStack> from_wire(const engine::Json& v);
    // {"x", "y", "id", "n"} plus "owner" and "until" for a lock, "dur" when 0 or more.
    engine::Json entry(engine::Cell tile) const;
    // Tile and stack of an entry object with whole-number "x", "y" and "id"; count at least 1.
    static std::optional<std::pair<engine::Cell, FloorStack>> from_entry(const engine::Json& e);

    friend bool operator==(const FloorStack&, const FloorStack&) = default;
};

}  // namespace tavri
