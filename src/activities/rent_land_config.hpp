#pragma once
// The land rules file: the rent packages, how many lands one character may hold, the rent
// keeper standing in the world and the farm kit a new tenant gets. A missing or broken
// file gives no keeper, no packages and the default kit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

struct RentLandConfig {
    struct Plan {
        std::string id, label;
        int64_t platinum = 0, days = 0;
    };

    static constexpr const char* FILE = "data/rent_lands.json";
    static constexpr engine::Cell DEFAULT_NPC_CELL{14, 22};

    engine::Json raw = engine::Json::object();
    int64_t max_per_player = 0;
    bool has_npc = false;
    engine::Json npc = engine::Json::object();
    engine::Cell npc_cell = DEFAULT_NPC_CELL;
    std::string npc_id = "sergios", npc_name = "Sergios";
    // In file order; a later plan of the same id replaces the earlier one in place.
    std::vector<Plan> plans;
    std::vector<std::pair<int64_t, int64_t>> farm_kit;

    static RentLandConfig from(const engine::Json& record);
    static RentLandConfig load();
    const Plan* plan(const std::string& id) const;
};

}  // namespace tavri
