#pragma once
#include <string>

#include "engine/core/cell.hpp"

namespace tavri {

// A portal on a floor, or on the world map (floor -1).
struct DungeonPortal {
    std::string name = "Portal";
    int floor = -1;
    engine::Cell cell;
    engine::Cell landing;
    int min_level = 1;
};

}  // namespace tavri
