/*
 * Wraps the placing and weighing rules of Inventory for a free-standing bag, so an exchange can be
 * tried out before anything is committed. put reports what was left over, and the checks built on
 * it read a leftover as a lack of room.
 */
#include "core/bag_fit.hpp"

#include <algorithm>

namespace tavri {

int64_t BagFit::put(Bag& bag, int64_t id, int64_t count, int dur) {
    return Inventory::place(bag.data(), static_cast<int>(bag.size()), id, count, dur);
}

double BagFit::weight(const Bag& bag, const Worn& worn) {
    return Inventory::weight_of(bag.data(), static_cast<int>(bag.size()), worn);
}

bool BagFit::too_heavy(const Bag& bag, const Worn& worn) {
    return weight(bag, worn) > Inventory::capacity_of(worn) + kWeightSlack;
}

BagFit::Fit BagFit::receive(Bag& bag, const Worn& worn, const std::vector<BagGoods>& goods) {
    for (const BagGoods& g : goods)
        if (put(bag, g.item, g.n, g.dur) > 0) return Fit::full;
    // An empty goods list fits even when the bag is already overweight.
    return !goods.empty() && too_heavy(bag, worn) ? Fit::too_heavy : Fit::fits;
}

int64_t BagFit::units_that_fit(const Bag& bag, const Worn& worn, int64_t id, int64_t count) {
    Bag trial = bag;
    int64_t fits = std::max<int64_t>(count, 0);
    fits -= put(trial, id, fits);
    while (fits > 0 && too_heavy(trial, worn)) {
        // Going down from 100 gives 50, 25, 13, then 12, 11 and so on.
        fits -= fits > 20 ? fits / 2 : 1;
        // Each try starts from the untouched bag, or the counts would add up.
        trial = bag;
        put(trial, id, fits);
    }
    return std::max<int64_t>(fits, 0);
}

int64_t BagFit::intact_count(const Bag& bag, int64_t id) {
    int64_t n = 0;
    for (const BagCell& c : bag)
        if (c && c->id == id && intact(*c)) n += c->n;
    return n;
}

void BagFit::take_intact(Bag& bag, int64_t id, int64_t count) {
    for (BagCell& c : bag) {
        if (count <= 0) return;
        if (!c || c->id != id || !intact(*c)) continue;
        const int64_t take = std::min<int64_t>(count, c->n);
        c->n -= static_cast<int>(take);
        count -= take;
        if (c->n <= 0) c.reset();
    }
}

}  // namespace tavri
