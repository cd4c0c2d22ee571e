/*
 * Turns the server's messages into changes of the local world. `connect` routes each signal to its
 * handler; entries pass through `read` and become monsters in `make`, while later news finds them
 * by network id through `find`. The world's monster list and the spawner's `mon_by_id` are shared
 * with the spawner and must change together, which `make` and `free_puppet` see to. Hurt, stat and
 * reward news go on to the player's own systems.
 */
#include "world/monster_puppets.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/monster_scale.hpp"
#include "net/net.hpp"
#include "world/kill_reward.hpp"
#include "world/monster.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_combat.hpp"
#include "world/player_damage.hpp"
#include "world/player_movement.hpp"
#include "world/respawn_settings.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

constexpr engine::Color OWN_HIT{1, 0.9f, 0.3f, 1};
constexpr engine::Color OTHER_HIT{0.85f, 0.85f, 0.85f, 1};

bool whole(const Json& v) { return v.is_number_integer(); }

// Checked before a coordinate is narrowed to int, so that a huge value can't turn into some other
// cell.
bool fits_int(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

Cell tile_cell(Tile t) { return {t.x, t.y}; }

}  // namespace

void MonsterPuppets::connect(Net& n) {
    n.mons_snapshot.connect(conns_, [this](const Json& list) { on_mons(list); });
    n.mon_near.connect(conns_, [this](const Json& list) { on_near(list); });
    n.mon_spawn.connect(conns_, [this](const Json& e) { on_spawn(e); });
    n.mon_hp.connect(conns_, [this](int64_t id, double hp, int by, double dmg) { on_hp(id, hp, by, dmg); });
    n.mon_move.connect(conns_, [this](int64_t id, Tile t, const std::string& dir) { on_move(id, tile_cell(t), dir); });
    n.mon_attack.connect(conns_, [this](int64_t id, Tile face) { on_attack(id, tile_cell(face)); });
    n.mon_die.connect(conns_, [this](int64_t id, int) { on_die(id); });
    n.hurt.connect(conns_, [this](double dmg, const std::string& kind, int64_t from, const std::string& elem, double hp,
                                  double mp, bool died, const std::string& killer) {
        on_hurt(dmg, kind, from, elem, hp, mp, died, killer);
    });
    // Only the first two numbers of the signal, hp and mp, are passed on.
    n.stat.connect(conns_, [this](double hp, double mp, double, double) { on_stat(hp, mp); });
    n.reward.connect(conns_, [this](const std::string& mid, int64_t xp, int64_t gold, const Json& got, Tile t,
                                    bool animal) { on_reward(mid, xp, gold, got, tile_cell(t), animal); });
}

// The order is id, monster id, x, y, hp and greatest hp, then optionally facing and level. `out`
// is written only after every required part has passed.
bool MonsterPuppets::read(const Json& e, Entry& out) {
    if (!e.is_array() || e.size() < 6) return false;
    if (!whole(e[0]) || !e[1].is_string() || !whole(e[2]) || !whole(e[3]) || !e[4].is_number() || !e[5].is_number())
        return false;
    const int64_t x = e[2].get<int64_t>(), y = e[3].get<int64_t>();
    const double hp = e[4].get<double>(), hp_max = e[5].get<double>();
    if (!fits_int(x) || !fits_int(y) || !std::isfinite(hp) || !std::isfinite(hp_max)) return false;
    out.id = e[0].get<int64_t>();
    out.mid = e[1].get<std::string>();
    out.tile = {int(x), int(y)};
    out.hp = hp;
    out.hp_max = hp_max;
    // The optional parts are set on every read, because callers reuse one Entry in a loop and
    // would otherwise carry over the previous monster's facing or level.
    out.dir = e.size() > 6 && e[6].is_string() ? e[6].get<std::string>() : "down";
    out.level = e.size() > 7 && whole(e[7]) ? e[7].get<int64_t>() : 0;
    return true;
}

Monster* MonsterPuppets::find(int64_t id) const {
    const auto& ids = world_.spawner().mon_by_id;
    auto it = ids.find(id);
    return it != ids.end() ? it->second.as<Monster>() : nullptr;
}

// Gives null when the id already has a puppet or the monster id is unknown, so a repeated entry
// never makes a second copy.
Monster* MonsterPuppets::make(const Entry& e) {
    if (find(e.id)) return nullptr;
    const Items& items = Items::instance();
    if (!items.has_monster(e.mid)) return nullptr;
    const Json* def = &items.get_monster(e.mid);
    // Level 0, which `read` also gives for an absent level, keeps the plain definition.
    if (e.level > 0) def = &MonsterScale::scaled(e.mid, *def, e.level);
    MonsterSpawner& sp = world_.spawner();
    auto* m = world_.make_child<Monster>();
    m->puppet = true;
    m->network_id = e.id;
    // No MonsterHooks are handed over: a puppet's moves and attacks come in as news through the
    // net_ methods.
    m->setup(e.mid, *def, e.tile, world_, nullptr, &sp.rng);
    // Comes after `setup`, so the server's values replace those taken from the definition.
    m->hp_max = e.hp_max;
    m->dir = e.dir;
    m->net_hp(e.hp);
    world_.monsters.push_back(m->ref());
    sp.mon_by_id[e.id] = m->ref();
    // The entry is empty because a puppet has no spawn point here: `on_monster_died` takes it off
    // the lists and returns before rewards and respawn.
    m->died.connect(world_, [&sp](Monster& dead) { sp.on_monster_died(dead, Json::object()); });
    return m;
}

// Takes a puppet away without a death, so it isn't handed to the painter for fading. The map, the
// list and the player's target let go of it first; `remove_now` must stay last, as the steps
// before it still use `m`.
void MonsterPuppets::free_puppet(Monster& m) {
    world_.spawner().mon_by_id.erase(m.network_id);
    auto& list = world_.monsters;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const engine::NodeRef& r) { return r.get() == &m; }),
               list.end());
    if (world_.combat().target() == &m) world_.combat().set_target(nullptr);
    m.remove_now();
}

void MonsterPuppets::on_mons(const Json& list) {
    // Pointers are gathered first because `free_puppet` erases from the list, which would break a
    // loop running over it.
    std::vector<Monster*> all;
    for (const auto& r : world_.monsters)
        if (auto* m = r.as<Monster>()) all.push_back(m);
    for (Monster* m : all) free_puppet(*m);
    world_.monsters.clear();
    world_.spawner().mon_by_id.clear();
    // The old puppets are gone by now, so a snapshot that isn't an array leaves the world without
    // monsters.
    if (!list.is_array()) return;
    Entry e;
    for (const Json& j : list)
        if (read(j, e)) make(e);
}

// Brings the surroundings in line with the server's list: known monsters are corrected, new ones
// made and unlisted ones removed. Unlike a snapshot, a list that isn't an array changes nothing.
void MonsterPuppets::on_near(const Json& list) {
    if (!list.is_array()) return;
    std::set<int64_t> seen;
    Entry e;
    for (const Json& j : list) {
        if (!read(j, e)) continue;
        seen.insert(e.id);
        if (Monster* m = find(e.id)) {
            if (m->tile != e.tile) m->net_move(e.tile, e.dir);
            // Differences of up to half a point are let be.
            if (std::abs(m->hp - e.hp) > 0.5) m->net_hp(e.hp);
        } else {
            make(e);
        }
    }
    const Cell me = world_.movement().tile_pos;
    std::vector<Monster*> gone;
    for (const auto& r : world_.monsters) {
        auto* m = r.as<Monster>();
        if (!m || m->dead() || seen.contains(m->network_id)) continue;
        const int d = G::cheb(m->tile, me);
        // With VIEW at 24, an unlisted puppet goes when it is at most 22 cells away or more than
        // 32. Those from 23 to 32 stay, since at the edge of view absence from the list doesn't
        // prove that the monster is gone.
        if (d <= KEEP_NEAR || d > KEEP_FAR) gone.push_back(m);
    }
    for (Monster* m : gone) free_puppet(*m);
}

void MonsterPuppets::on_spawn(const Json& entry) {
    Entry e;
    if (!read(entry, e)) return;
    Monster* m = make(e);
    // Distance limits only the effect; a puppet farther off has still been made.
    if (!m || G::cheb(m->tile, world_.movement().tile_pos) > APPEAR_RADIUS) return;
    const int64_t fx = RespawnSettings::get().fx_appear;
    if (fx > 0) world_.play_fx(fx, m->tile, APPEAR_SCALE);
}

void MonsterPuppets::on_hp(int64_t id, double hp, int by, double dmg) {
    Monster* m = find(id);
    if (!m || !std::isfinite(hp)) return;
    m->net_hp(hp);
    const bool own = by == net().my_id();
    // The fraction is cut off, so 7.9 shows as "7"; a damage that isn't finite shows as "0", while
    // the new hp still counts.
    const double shown = std::isfinite(dmg) ? std::trunc(dmg) : 0;
    world_.float_text(PlayerCombat::above_monster(m->foot()), std::to_string(int64_t(shown)), own ? OWN_HIT : OTHER_HIT,
                      own ? 14 : 11);
}

void MonsterPuppets::on_move(int64_t id, Cell tile, const std::string& dir) {
    // News of an id without a puppet is dropped, here and in the two handlers below; a later near
    // list can still bring the monster in.
    if (Monster* m = find(id)) m->net_move(tile, dir);
}

void MonsterPuppets::on_attack(int64_t id, Cell face) {
    if (Monster* m = find(id)) m->net_attack(face);
}

void MonsterPuppets::on_die(int64_t id) {
    if (Monster* m = find(id)) m->net_die();
}

void MonsterPuppets::on_hurt(double dmg, const std::string& kind, int64_t from, const std::string& elem, double hp,
                             double mp, bool died, const std::string& killer) {
    // One number that isn't finite discards the whole message, so hp and mp never change by
    // halves.
    if (!std::isfinite(dmg) || !std::isfinite(hp) || !std::isfinite(mp)) return;
    PlayerDamage::ServerHurt h{dmg, kind, elem, hp, mp, died, killer};
    // `from` is looked up as a monster id only for the kind "mon"; the attacker is null for other
    // kinds or when no puppet has that id.
    world_.damage().server_hurt(h, kind == "mon" ? find(from) : nullptr);
}

void MonsterPuppets::on_stat(double hp, double mp) {
    if (!std::isfinite(hp) || !std::isfinite(mp)) return;
    Inventory& inv = world_.inv();
    inv.hp = hp;
    inv.mp = mp;
}

void MonsterPuppets::on_reward(const std::string& mid, int64_t xp, int64_t gold, const Json& got, Cell tile,
                               bool animal) {
    // Negative amounts become 0, so a reward can't take experience or gold away.
    KillReward::ServerKill k{mid, std::max<int64_t>(xp, 0), std::max<int64_t>(gold, 0), {}, tile, animal};
    if (got.is_array())
        for (const Json& g : got)
            if (g.is_string()) k.dropped.push_back(g.get<std::string>());
    const Items& items = Items::instance();
    // A monster id unknown to Items is credited all the same, with a null definition.
    KillReward::credit(world_, k, items.has_monster(mid) ? &items.get_monster(mid) : nullptr,
                       world_.spawner().reward_hooks);
}

}  // namespace tavri
