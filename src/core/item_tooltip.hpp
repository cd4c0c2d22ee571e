#pragma once
// The tooltip text of an item (and of a stack of it): name, level and vocation, damage,
// mana, protection, stats, rarity, skill-book line and weight, one per line. With rich
// set, elements are written as their symbol and coloured label.
#include <cstdint>
#include <string>

namespace tavri {

class ItemTooltip {
public:
    // "" for an unlisted item.
    static std::string describe(int64_t id, bool rich = false);
    static std::string describe_stack(int64_t id, int64_t n, bool rich = false);
    // Two decimals without trailing zeros or point: 1.5, 2, 0.25.
    static std::string kg(double v);
};

}  // namespace tavri
