#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/character_records.hpp"
#include "core/inventory.hpp"

namespace tavri {

// One kind of goods entering a bag: item, count and durability (-1 for none).
struct BagGoods {
    int64_t item = 0;
    int64_t n = 0;
    int dur = -1;
};

// The bag rules the trades and the market share, worked on a copy of a character's
// bag so a refused exchange leaves the real one untouched: placing items by the
// stacking rule, the carried weight against the capacity, whether goods fit (the trade
// window asks it before agreeing, the server before the exchange), and the intact
// entries (no wear mark, or a full one) the market alone deals in.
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
    enum class Fit { fits, full, too_heavy };
    // Puts the goods into `bag` in order; `full` when one finds no cell, `too_heavy` when
    // all found one but the bag then weighs more than the worn gear lets it carry.
    static Fit receive(Bag& bag, const Worn& worn, const std::vector<BagGoods>& goods);
    // How many of `count` intact items the bag takes by room and then by weight: a count
    // that is too heavy is halved while above 20, then lowered one by one.
    static int64_t units_that_fit(const Bag& bag, const Worn& worn, int64_t id, int64_t count);

    static bool intact(const BagEntry& e) { return e.dur_or_full() == Inventory::DUR_MAX; }
    static int64_t intact_count(const Bag& bag, int64_t id);
    // Takes `count` intact items out in cell order; the caller has checked they are there.
    static void take_intact(Bag& bag, int64_t id, int64_t count);
};

}  // namespace tavri
