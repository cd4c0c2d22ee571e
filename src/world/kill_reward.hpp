#pragma once
// What the local player gets for a kill offline, on a LAN host and on a LAN client: the
// kill count and experience, gold (premium-multiplied), loot limited to the monster's
// level and rolled for quality onto the floor, a dungeon floor's rare drops, an animal's
// carcass, quest progress lines and the summary line. A client of the dedicated server
// gets the same lines for the kills the server credits it with.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace engine {
class Rng;
}

namespace tavri {

class Monster;
class World;

class KillReward {
public:
    static constexpr int64_t DROP_SFX = 14;

    struct Hooks {
        // One piece of an item onto the floor of a cell.
        std::function<void(engine::Cell, int64_t item)> drop;
        // Rare drops of the dungeon floor holding the cell, for a monster of that level.
        std::function<std::vector<int64_t>(engine::Cell, int64_t level)> rare_drops;
        // An animal's carcass (its definition: tier, hide, tint) to skin on the cell.
        std::function<void(engine::Cell, const engine::Json& def)> leave_carcass;
        // Quest progress changed: quest givers' icons and the open quest log refresh.
        std::function<void()> quests_changed;
    };

    struct Result {
        int64_t xp = 0, gold = 0;
        std::vector<std::string> dropped;  // item names before the quality roll
    };

    static Result give(World& world, const Monster& m, const Hooks& hooks, engine::Rng& rng);

    // A kill the dedicated server decided: `def` is the monster's definition (null when
    // this client's table lacks it), the drops lie on the floor already.
    struct ServerKill {
        std::string mid;
        int64_t xp = 0, gold = 0;
        std::vector<std::string> dropped;
        engine::Cell cell;
        bool animal = false;
    };
    static void credit(World& world, const ServerKill& k, const engine::Json* def, const Hooks& hooks);
};

}  // namespace tavri
