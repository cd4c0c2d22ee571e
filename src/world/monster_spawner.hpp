#pragma once
// Puts the world's monsters on their spawn points when the world is built, hands out a
// kill's rewards when one dies, and brings it back on the same point after the respawn
// delay with its warning effects. Spawn entries come from the map's "spawns" list (three
// forms) and from the activities (animals, dungeon floors). An online client spawns none:
// the server's monsters arrive as copies. What lies outside the world library (the
// server's network reports and rewards, effects, floor loot, carcasses, quest windows) is
// reached through hooks; a hook that is not set does nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node_ref.hpp"
#include "engine/core/rng.hpp"
#include "world/kill_reward.hpp"
#include "world/monster_hooks.hpp"
#include "world/monster_painter.hpp"

namespace tavri {

class Monster;
class World;

class MonsterSpawner {
public:
    static constexpr double RESPAWN_DEFAULT = 30, SPRITE_RESPAWN = 45;
    static constexpr double BLOCKED_RETRY = 5;
    static constexpr float APPEAR_SCALE = 1.3f;

    struct Hooks {
        std::function<void(int64_t fx, engine::Cell, float scale)> play_fx;
        // Dedicated server: a monster was made, died (with its last hitter), earns a reward.
        std::function<void(Monster&)> mon_spawned;
        std::function<void(Monster&, int64_t last_hitter)> mon_died;
        std::function<void(Monster&, int64_t peer)> reward;
        // The monster is gone: the player's target lets go of it.
        std::function<void(Monster&)> forget_target;
    };

    explicit MonsterSpawner(World& world, uint64_t seed = 0);

    // The monsters' own calls into the world (damage, server targets and reports).
    MonsterHooks monster_hooks;
    Hooks hooks;
    KillReward::Hooks reward_hooks;
    engine::Rng rng;
    // Server monsters and copies by network id.
    std::map<int64_t, engine::NodeRef> mon_by_id;

    // The map's "spawns" turned into spawn entries; other entries are dropped.
    static std::vector<engine::Json> map_entries(const engine::Json& spawns);

    // The monsters' drawing (not on the server, which draws nothing).
    MonsterPainter& painter() { return painter_; }

    // The entries the world's monsters stand on: the map's and the activities', leaving out
    // safe cells and what the activities do not allow.
    std::vector<engine::Json> spawn_entries() const;
    void spawn_all();
    // Null when the entry's monster is not in the monster table.
    Monster* spawn_monster(const engine::Json& entry);
    void on_monster_died(Monster& m, const engine::Json& entry);
    void respawn_later(const engine::Json& entry);

private:
    bool world_running() const;
    bool occupied(engine::Cell c) const;
    void wait(double seconds, std::function<void()> then);
    void hold(const engine::Json& entry, double warn);
    void warn_from(const engine::Json& entry, double warn, double spent);
    void appear(const engine::Json& entry);

    World& world_;
    MonsterPainter painter_;
    int64_t next_id_ = 1;
};

}  // namespace tavri
