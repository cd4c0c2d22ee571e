#pragma once

#include <cstdint>
#include <map>

#include "engine/core/json.hpp"

namespace tavri {

// What the server credited a character since its last accepted save: reward gold and the
// items it may now hold (picked up, a quest's reward, a new tenant's farm kit). The
// client takes them into its next save, which the save check lets through. The record
// keeps them beside the save they add to, so a restart in between loses neither.
class PendingCredits {
public:
    static constexpr const char* KEY = "credits";

    // {gold, items} as the record keeps them.
    static engine::Json of(int64_t gold, const std::map<int64_t, int64_t>& items);
    // The credits a record keeps; anything malformed reads as none.
    static void read(const engine::Json& rec, int64_t& gold, std::map<int64_t, int64_t>& items);
};

}  // namespace tavri
