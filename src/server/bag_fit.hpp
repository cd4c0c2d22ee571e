#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "core/character_records.hpp"
#include "core/inventory.hpp"

namespace tavri {

// The bag rules the trades and the market share, worked on a copy of a character's
// bag so a refused exchange leaves the real one untouched: placing items by the
// stacking rule, the carried weight against the capacity, and the intact entries
// (no wear mark, or a full one) the market alone deals in.
class BagFit {
public:
    using Bag = std::array<BagCell, Inventory::BAG_SIZE>;
    using Worn = std::map<std::string, int64_t>;
    // A bag may weigh this much over its capacity, for the sums of fractional weights.
    static constexpr double kWeightSlack = 0.001;

    // Places `count` items (durability -1 for none); the count that found no cell.
    static int64_t put(Bag& bag, int64_t id, int64_t count, int dur = -1);
    static double weight(const Bag& bag, const Worn& worn);
    static bool too_heavy(const Bag& bag, const Worn& worn);
    // How many of `count` intact items the bag takes by room and then by weight: a count
    // that is too heavy is halved while above 20, then lowered one by one.
    static int64_t units_that_fit(const Bag& bag, const Worn& worn, int64_t id, int64_t count);

    static bool intact(const BagEntry& e) { return e.dur_or_full() == Inventory::DUR_MAX; }
    static int64_t intact_count(const Bag& bag, int64_t id);
    // Takes `count` intact items out in cell order; the caller has checked they are there.
    static void take_intact(Bag& bag, int64_t id, int64_t count);
};

}  // namespace tavri
