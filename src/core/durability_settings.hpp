#pragma once
// The wear and break settings of data/pvp.json that Inventory applies to equipment and
// tools. Read once on first use; a missing file or key keeps the default.
#include <string>

namespace tavri {

struct DurabilitySettings {
    int dur_break = 5;          // below this an item breaks
    double wear_hit = 0.05;     // points per hit taken, per worn item
    double wear_gather = 0.2;   // points per tool action

    static const DurabilitySettings& get();
    // Replaces the settings with the durability keys of this file (tests, tools).
    static void load_from(const std::string& path);
    // Replaces the settings directly.
    static void set(const DurabilitySettings& s);
};

}  // namespace tavri
