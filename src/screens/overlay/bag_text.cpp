/*
 * Formats bag numbers for display and reads a typed amount back into a number. The functions keep
 * no state, so their results follow from the arguments and the item rules in Inventory.
 */
#include "screens/overlay/bag_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/inventory.hpp"

namespace tavri {

std::string BagText::weight_line(double carried, double capacity) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", carried);
    std::string w = buf;
    // 430.0 prints as "430.0" and is cut to "430", while 12.5 keeps its decimal.
    if (w.size() > 2 && w.compare(w.size() - 2, 2, ".0") == 0) w.resize(w.size() - 2);
    // A tiny negative such as -0.04 rounds to "-0.0", which the cut above leaves as "-0".
    if (w == "-0") w = "0";
    return "kg: " + w + " / " + std::to_string(int64_t(capacity));
}

engine::Color BagText::weight_color(double carried, double capacity) {
    if (carried > capacity) return WEIGHT_OVER;
    if (carried > NEAR_SHARE * capacity) return WEIGHT_NEAR;
    return WEIGHT_OK;
}

std::string BagText::durability_line(const BagEntry& e) {
    if (!Inventory::has_dur(e.id)) return "";
    // An entry that stores no durability is shown at DUR_MAX.
    return "\n" + Inventory::dur_text(e.has_dur() ? e.dur : Inventory::DUR_MAX);
}

int64_t BagText::amount(std::string_view text, int64_t max) {
    // A max of zero or less becomes 1, so the clamp below keeps a valid range.
    max = std::max<int64_t>(1, max);
    int64_t n = 0;
    bool any = false;
    for (char c : text) {
        // Other characters are skipped, not treated as the end: "1.500" reads as 1500.
        if (c < '0' || c > '9') continue;
        any = true;
        // Past the most that may be taken the rest of the digits change nothing.
        if (n <= max) n = n * 10 + (c - '0');
    }
    if (!any) return 1;
    return std::clamp<int64_t>(n, 1, max);
}

std::string BagText::one_line(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " - ";
        else
            out += c;
    }
    return out;
}

}  // namespace tavri
