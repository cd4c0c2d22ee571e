#pragma once
// What a monster asks of the rest of the world beyond the map: the blow that lands on the
// local player (offline and on hosts), and on the dedicated server which connected player
// it goes for, whether a player stands on a cell, and where its attacks and steps are
// reported. A hook that is not set does nothing and answers "no".
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/cell.hpp"

namespace tavri {

class Monster;

struct MonsterHooks {
    struct Target {
        int64_t peer = 0;
        engine::Cell tile;
    };

    // The monster's attack value hits the local player.
    std::function<void(double atk, Monster& from)> damage_player;
    // Dedicated server only.
    std::function<std::optional<Target>(Monster&)> server_monster_target;
    std::function<bool(engine::Cell)> server_player_at;
    std::function<void(Monster&, int64_t peer)> server_monster_attack;
    std::function<void(Monster&)> server_monster_moved;
};

}  // namespace tavri
