/*
 * Fills the map with monsters and brings them back after death. Entries from the map and the
 * activities are filtered and spawned; each monster's death signal leads to `on_monster_died`,
 * which unlists it and, unless it is a puppet, starts the respawn. That runs as a chain of timers:
 * `respawn_later`, `hold`, `warn_from`, `appear`, then `spawn_monster` again. The entry is copied
 * along the whole chain, as it is all that remains of the spawn point.
 */
#include "world/monster_spawner.hpp"

#include <algorithm>

#include "core/items.hpp"
#include "core/monster_scale.hpp"
#include "core/sound.hpp"
#include "engine/core/node_tree.hpp"
#include "world/monster.hpp"
#include "world/player_movement.hpp"
#include "world/respawn_settings.hpp"
#include "world/world.hpp"
#include "world/world_activities.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;

namespace {

Cell cell_of(const Json& entry) { return {int(engine::json_int(entry, "x", 0)), int(engine::json_int(entry, "y", 0))}; }

bool whole(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

}  // namespace

MonsterSpawner::MonsterSpawner(World& world, uint64_t seed)
    : rng(seed ? seed : engine::global_rng().next_u64()), world_(world), painter_(world.monsters) {
    hooks.play_fx = [&world](int64_t fx, Cell c, float scale) { world.play_fx(fx, c, scale); };
}

// Brings three notations to one object form. Objects pass unchanged; [x, y, a, b] in whole numbers
// finds the monster by its sprite; [5, 7, "wolf"] becomes x 5, y 7, monster "wolf" with the
// default respawn. Anything else is left out.
std::vector<Json> MonsterSpawner::map_entries(const Json& spawns) {
    std::vector<Json> out;
    if (!spawns.is_array()) return out;
    for (const Json& s : spawns) {
        if (s.is_object()) {
            out.push_back(s);
        } else if (s.is_array() && s.size() >= 4 && whole(s[0]) && whole(s[1]) && whole(s[2]) && whole(s[3])) {
            const std::string id = Items::instance().monster_for_sprite(s[2].get<int64_t>(), s[3].get<int64_t>());
            out.push_back({{"x", s[0]}, {"y", s[1]}, {"monster", id}, {"respawn", SPRITE_RESPAWN}});
        } else if (s.is_array() && s.size() == 3 && whole(s[0]) && whole(s[1]) && s[2].is_string()) {
            out.push_back({{"x", s[0]}, {"y", s[1]}, {"monster", s[2]}, {"respawn", RESPAWN_DEFAULT}});
        }
    }
    return out;
}

std::vector<Json> MonsterSpawner::spawn_entries() const {
    std::vector<Json> entries = map_entries(engine::json_array(world_.map().record, "spawns"));
    WorldActivities* act = world_.activities();
    // Activities add theirs before the filter, so their entries too must lie outside safe ground
    // and be allowed.
    if (act) act->add_spawns(entries);
    std::erase_if(entries, [&](const Json& e) {
        return world_.safe().is_safe(cell_of(e)) || (act && !act->spawn_allowed(e));
    });
    return entries;
}

void MonsterSpawner::spawn_all() {
    // An online client gets its monsters from the server as puppets; spawning here would double
    // them.
    if (world_.mode() == World::Mode::online_client) return;
    for (const Json& e : spawn_entries()) spawn_monster(e);
}

Monster* MonsterSpawner::spawn_monster(const Json& entry) {
    const std::string id = engine::json_str(entry, "monster", "");
    const Items& items = Items::instance();
    // A sprite with no known monster ends here: no node is made for an empty or unknown id.
    if (id.empty() || !items.has_monster(id)) return nullptr;
    const Json* def = &items.get_monster(id);
    if (const int64_t lv = engine::json_int(entry, "lv", 0); lv > 0) def = &MonsterScale::scaled(id, *def, lv);

    auto* m = world_.make_child<Monster>();
    m->setup(id, *def, cell_of(entry), world_, &monster_hooks, &rng);
    world_.monsters.push_back(m->ref());
    // The entry is captured by value because it must outlive the list that `spawn_all` walks.
    m->died.connect(world_, [this, entry](Monster& dead) { on_monster_died(dead, entry); });
    if (world_.mode() == World::Mode::server) {
        // The id is given and registered before the hook runs, so the hook can already use it.
        m->network_id = next_id_++;
        mon_by_id[m->network_id] = m->ref();
        if (hooks.mon_spawned) hooks.mon_spawned(*m);
    }
    return m;
}

void MonsterSpawner::on_monster_died(Monster& m, const Json& entry) {
    auto& list = world_.monsters;
    // Leaves the live list before joining the fading one; on both, the painter would draw it
    // twice.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const engine::NodeRef& r) { return r.get() == &m; }),
               list.end());
    painter_.add_fading(m);
    if (hooks.forget_target) hooks.forget_target(m);
    if (m.network_id) mon_by_id.erase(m.network_id);
    if (world_.mode() == World::Mode::server) {
        if (hooks.mon_died) hooks.mon_died(m, m.last_hitter);
        // A kill without a hitter earns no reward, but the point still respawns.
        if (m.last_hitter && hooks.reward) hooks.reward(m, m.last_hitter);
        respawn_later(entry);
        return;
    }
    // A copy's rewards come from the server.
    if (m.puppet) return;
    KillReward::give(world_, m, reward_hooks, rng);
    respawn_later(entry);
}

bool MonsterSpawner::world_running() const {
    return world_.tree() && world_.tree()->current_scene() == &world_;
}

// Counts the local player's cell and any listed monster.
bool MonsterSpawner::occupied(Cell c) const { return world_.movement().tile_pos == c || world_.monster_at(c); }

void MonsterSpawner::wait(double seconds, std::function<void()> then) {
    engine::NodeTree* tree = world_.tree();
    // Without a tree there is no timer, and `then` is dropped: the chain ends there.
    if (!tree) return;
    // The timer is the world's child: it dies with the screen.
    tree->after(seconds, world_, [this, then = std::move(then)] {
        // Also ends the chain if another scene is current when the time is up.
        if (world_running()) then();
    });
}

void MonsterSpawner::respawn_later(const Json& entry) {
    const RespawnSettings& cfg = RespawnSettings::get();
    const double delay = cfg.delay_for(entry);
    const double warn = cfg.warn_within(delay);
    // The warning is part of the delay: with a delay of 30 s and a warning of 5 s, the first wait
    // is 25 s. The lower bound keeps a wait even when the warning fills the delay.
    wait(std::max(RespawnSettings::MIN_FIRST_WAIT, delay - warn), [this, entry, warn] { hold(entry, warn); });
}

void MonsterSpawner::hold(const Json& entry, double warn) {
    // A blocked point is tried again every BLOCKED_RETRY seconds, without a limit.
    if (occupied(cell_of(entry))) return wait(BLOCKED_RETRY, [this, entry, warn] { hold(entry, warn); });
    warn_from(entry, warn, 0);
}

void MonsterSpawner::warn_from(const Json& entry, double warn, double spent) {
    const RespawnSettings& cfg = RespawnSettings::get();
    const Cell c = cell_of(entry);
    // With a warning of 3 s and steps of 1 s, the effect plays at 0, 1 and 2, and the monster may
    // appear at 3. The small tolerance absorbs rounding: ten steps of 0.1 add up to just under 1
    // and would otherwise play once more.
    if (spent < warn - 1e-9) {
        if (cfg.fx > 0 && hooks.play_fx) hooks.play_fx(cfg.fx, c, 1);
        const double step = cfg.warn_step();
        return wait(step, [this, entry, warn, spent, step] { warn_from(entry, warn, spent + step); });
    }
    // Someone stepped on the point during the warning: wait again, then warn in full.
    if (occupied(c)) return hold(entry, warn);
    appear(entry);
}

void MonsterSpawner::appear(const Json& entry) {
    const RespawnSettings& cfg = RespawnSettings::get();
    const Cell c = cell_of(entry);
    if (cfg.fx_appear > 0 && hooks.play_fx) hooks.play_fx(cfg.fx_appear, c, APPEAR_SCALE);
    const Cell player = world_.movement().tile_pos;
    WorldActivities* act = world_.activities();
    // The sound needs player and point to be both on the activity's floor or both off it; without
    // activities they count as together.
    const bool same_side = !act || act->floor_holds(player) == act->floor_holds(c);
    if (cfg.sfx > 0 && WorldGeometry::cheb(player, c) <= cfg.sfx_radius && same_side)
        Sound::instance().play_sfx(cfg.sfx);
    spawn_monster(entry);
}

}  // namespace tavri
