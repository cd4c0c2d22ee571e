#pragma once
// The farming table: the crops with their seeds, harvests and growing times, the field of
// plots for a map without its own, the farming level curve and the soil pictures. A
// missing or broken file switches farming off.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

struct FarmingTable {
    using Sprite = std::pair<int64_t, int64_t>;  // pack, index

    struct Crop {
        std::string id, name;
        int64_t seed = 0, item = 0;
        double grow = 60;
        int64_t yield_min = 2, yield_max = 4;
        int64_t min_level = 1, xp = 5;
        std::vector<Sprite> stages;  // young, growing, ripe
    };

    static constexpr const char* FILE = "data/farming.json";
    static constexpr int64_t MAX_LEVEL = 99;

    bool on = false;
    std::vector<Crop> crops;  // table order
    engine::CellRect field;
    double base = 50, pow = 1.45, add = 30;
    double seed_stage = 0.15, seed_back = 0.35;
    Sprite soil_dry{30, 7}, soil_tilled{30, 7};

    static FarmingTable from(const engine::Json& record);
    static FarmingTable load();
    const Crop* crop(std::string_view id) const;
    // Experience from level lv to lv + 1.
    int64_t need(int64_t lv) const;
    int64_t level(int64_t total_xp) const;
    // "%dm %02ds" from a minute up, else "%ds".
    static std::string time_text(int64_t seconds);
};

}  // namespace tavri
