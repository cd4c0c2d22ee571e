#pragma once
// Turns a monster definition into a copy for a chosen level and keeps what a monster of a
// level may drop near that level. Shared functions only; the scaling table (defaults
// overlaid by `mon_scale` of data/dungeons.json), the scaled copies and the item lines are
// built on first use and kept for the program's life.
#include <cstdint>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class MonsterScale {
public:
    // A monster of level L may drop items needing up to level L + LOOT_MARGIN.
    static constexpr int64_t LOOT_MARGIN = 3;

    // The scaling table: hp [a, b], atk [a, b], def, xp [a, b], gold, animal.
    static const engine::Json& cfg();
    // (a·L + b·L²)·power of the hp / atk pair, rounded, as a real.
    static double hp_at(double level, double power = 1.0);
    static double atk_at(double level, double power = 1.0);
    // The definition itself for level <= 0 or an empty definition; else a cached copy.
    static const engine::Json& scaled(const std::string& id, const engine::Json& def, int64_t level);
    // Item to drop instead of `item` from a monster of `level`; 0 for no drop.
    static int64_t loot_item(int64_t item, int64_t level);
    static int64_t level_of(const engine::Json& def);

    // Rebuilds from another dungeons file and forgets every cache (tests; also after the
    // item table was reloaded). An empty path means the packaged file.
    static void reload(const std::string& dungeons_path = "");
};

}  // namespace tavri
