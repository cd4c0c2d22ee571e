#pragma once
// Plain records of the character state that Inventory holds and other parts read:
// bag and warehouse cells, buffs, skill progress, quest entries and the counters.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/ordered_map.hpp"
#include "engine/core/json.hpp"

namespace tavri {

// One bag or warehouse cell. `dur` is -1 when the entry has no durability mark (full).
struct BagEntry {
    int64_t id = 0;
    int n = 0;
    int dur = -1;

    bool has_dur() const { return dur >= 0; }
    int dur_or_full() const { return dur >= 0 ? dur : 100; }
    friend bool operator==(const BagEntry&, const BagEntry&) = default;
};

using BagCell = std::optional<BagEntry>;

// Buff multipliers by stat: "atk", "def", "taken".
using BuffStats = std::map<std::string, double>;

struct BuffEntry {
    std::string name;
    BuffStats stats;
    double left = 0.0;  // seconds
};

struct SkillProgress {
    int64_t lv = 1;
    int64_t xp = 0;
    friend bool operator==(const SkillProgress&, const SkillProgress&) = default;
};

struct QuestEntry {
    std::string s;                         // "active", "done" or empty
    engine::Json p = engine::Json::array();  // counts per objective, as stored
    bool off = false;                      // paused
};

struct BookCounter {
    int64_t n = 0;
    int64_t g = 0;
    friend bool operator==(const BookCounter&, const BookCounter&) = default;
};

using Counters = std::map<std::string, int64_t>;

struct StatsRecord {
    Counters kills;
    Counters got;
    Counters harv;
    Counters craft;
    Counters craft_st;
    std::map<std::string, BookCounter> gbook;
    std::optional<int64_t> pk;
    std::optional<int64_t> pd;
    std::map<std::string, bool> met;  // station masters met; never restored by a load
};

}  // namespace tavri
