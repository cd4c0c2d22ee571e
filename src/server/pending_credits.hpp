#pragma once

#include <cstdint>
#include <map>

#include "engine/core/json.hpp"

namespace tavri {

class RuleContext;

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
    // Pays what `rec` owes into its save (the gold, every item that fits; the rest stays
    // owed) and shows each quest it claimed as done, written back at once: a character
    // played again after the server stopped before its next save gets what it was given.
    // False, with `rec` and its file as they were, when that write failed.
    static bool pay_owed(RuleContext& core, engine::Json& rec);
};

}  // namespace tavri
