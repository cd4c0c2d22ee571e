/*
 * Runs the local player's fight against one chosen monster, from targeting to the landed hit.
 * Movement calls in through hooks: a cell can select a target, and the combat step then either
 * walks one cell closer or strikes when the weapon timer has run out. A strike first uses up skill
 * bonuses waiting in shared state, then works out damage for the target and its neighbours, and
 * finally either reports the numbers to the server or applies them here. The target is held by a
 * reference that can go empty, so it is looked up again before use. One marker serves both the
 * monster target and the PvP ring.
 */
#include "world/player_combat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/assets.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "net/net.hpp"
#include "world/monster.hpp"
#include "world/world.hpp"
#include "world/world_effects.hpp"
#include "world/world_geometry.hpp"
#include "world/world_monster.hpp"

namespace tavri {

using engine::Cell;
using engine::Color;
using engine::Json;
using G = WorldGeometry;

namespace {

constexpr Color DAMAGE_COLOR{1, 0.9f, 0.3f, 1};
constexpr Color SPLASH_COLOR{1, 0.7f, 0.3f, 1};
constexpr Color NO_MANA_COLOR{0.5f, 0.7f, 1.0f, 1};

// A monster whose definition has no "def" counts as having no defence.
double def_of(const WorldMonster& m) { return engine::json_num(m.definition(), "def", 0); }

}  // namespace

PlayerCombat::PlayerCombat(World& world) : world_(world) {
    random = [](double lo, double hi) { return engine::global_rng().randf_range(lo, hi); };
    sfx = [](int64_t id) { Sound::instance().play_sfx(id); };
    hooks.send_hit = [](int64_t id, double damage, const Json& splash) { net().mon_hit(id, damage, splash); };
    // The mode is asked at each strike rather than stored, so the answer follows the world's
    // current mode.
    hooks.server_applies_hits = [this] { return world_.mode() == World::Mode::online_client; };
}

void PlayerCombat::hook_movement(PlayerMovement::Hooks& h) {
    h.target_monster_on = [this](Cell c) {
        WorldMonster* m = world_.monster_at(c);
        if (m) set_target(m);
        return m != nullptr;
    };
    h.has_target = [this] { return target() != nullptr; };
    h.combat_tick = [this] { combat_tick(); };
    // Setting a null monster target does not touch the PvP target, so that one has to be dropped
    // separately.
    h.clear_targets = [this] {
        set_target(nullptr);
        if (hooks.clear_pvp_target) hooks.clear_pvp_target();
    };
}

void PlayerCombat::add_painter(WorldLayers& layers) {
    painter_ = layers.add_painter(WorldLayers::TARGET_MARKER, [this](engine::Canvas& canvas, const engine::Rect&) {
        if (!marker.visible) return;
        auto tex = Assets::instance().ui("target_red");
        if (!tex) return;
        engine::DrawOptions o;
        o.scale = {TargetMarker::SCALE, TargetMarker::SCALE};
        o.modulate = marker.color;
        // Multiplied rather than assigned, so a tint's own transparency survives the pulse.
        o.modulate.a *= marker.alpha;
        // Half of the scaled texture size is subtracted, which centres the image on the marker's
        // position.
        canvas.draw(tex, marker.pos - tex->size() * (TargetMarker::SCALE / 2), o);
    });
}

void PlayerCombat::show_ring(engine::Vec2 center, Color tint) {
    marker.visible = true;
    marker.pos = center;
    marker.color = tint;
    marker.alpha = 1;
}

void PlayerCombat::hide_ring() {
    marker.visible = false;
    marker.color = TargetMarker::RED;
}

WorldMonster* PlayerCombat::target() const { return target_.as<WorldMonster>(); }

// The old target is unmarked before the new one is marked, so choosing the same monster again
// leaves it marked. Choosing a monster also ends PvP targeting, while passing null hides the
// shared marker, even if it was showing a PvP ring.
void PlayerCombat::set_target(WorldMonster* monster) {
    if (WorldMonster* old = target()) old->set_targeted(false);
    target_ = engine::NodeRef(monster);
    target_set_ = monster != nullptr;
    if (monster) {
        monster->set_targeted(true);
        if (hooks.clear_pvp_target) hooks.clear_pvp_target();
        marker.color = TargetMarker::RED;
    }
    marker.visible = monster != nullptr;
}

void PlayerCombat::update_target_marker() {
    // Without a chosen monster the marker may belong to a PvP ring, so it is left alone. The flag
    // also tells a target that has vanished, which still needs clearing, from none chosen.
    if (!target_set_) return;
    WorldMonster* t = target();
    if (!t || t->dead()) {
        set_target(nullptr);
        return;
    }
    const Cell c = t->cell();
    marker.pos = {float(c.x * G::T + G::T / 2), float(c.y * G::T + G::T - 14)};
    // Pulses between 0.4 and 1.0, one full cycle taking about 754 ms (2 pi times 120).
    marker.alpha = float(0.7 + 0.3 * std::sin(double(engine::engine_msec()) / 120.0));
}

bool PlayerCombat::is_beside(const WorldMonster* m) const {
    if (!m || m->dead()) return false;
    const Cell p = world_.movement().tile_pos, c = m->cell();
    const int64_t range = world_.inv().attack_range();
    // Ranged weapons count diagonals as one step, so range 3 reaches an offset of (3, 3). At range
    // 1 the offsets must add up to exactly 1, so a diagonal neighbour is out of reach.
    if (range > 1) return G::cheb(p, c) <= range;
    return std::abs(p.x - c.x) + std::abs(p.y - c.y) == 1;
}

// Looks at the four straight neighbours in a fixed order and takes the first monster found;
// diagonals are left out, as in the melee rule.
WorldMonster* PlayerCombat::best_adjacent_monster() const {
    const Cell p = world_.movement().tile_pos;
    for (Cell d : {Cell{0, 1}, Cell{0, -1}, Cell{1, 0}, Cell{-1, 0}})
        if (WorldMonster* m = world_.monster_at({p.x + d.x, p.y + d.y})) return m;
    return nullptr;
}

void PlayerCombat::face(Cell toward) {
    PlayerMovement& mv = world_.movement();
    mv.face(G::dir_from({toward.x - mv.tile_pos.x, toward.y - mv.tile_pos.y}));
}

// Each kind of warning keeps its own time, and a refused call does not move it. Calls at 0, 1000
// and 3000 ms therefore warn at 0 and 3000; an empty time lets the first one through.
bool PlayerCombat::may_warn(std::optional<int64_t>& last) {
    const int64_t now = engine::engine_msec();
    if (last && now - *last < WARN_EVERY_MS) return false;
    last = now;
    return true;
}

void PlayerCombat::safe_warning() {
    if (may_warn(safe_warned_))
        world_.sys(engine::format("%s: tidak bisa bertarung di dalam kota. Keluar dari kota untuk menyerang.",
                                  {world_.safe().name}));
}

// One step of the automatic fight. A lost or dead target is replaced by a neighbouring monster if
// there is one; then the step strikes, waits for the weapon or walks one cell.
void PlayerCombat::combat_tick() {
    WorldMonster* t = target();
    if (!t || t->dead()) {
        t = best_adjacent_monster();
        set_target(t);
        if (!t) return;
    }
    PlayerMovement& mv = world_.movement();
    // A target 10 cells away is kept, one 11 away is dropped.
    if (G::cheb(mv.tile_pos, t->cell()) > DROP_DISTANCE) {
        set_target(nullptr);
        return;
    }
    if (is_beside(t)) {
        face(t->cell());
        if (world_.timers.basic_cd <= 0) {
            // The weapon interval runs whether or not the swing goes ahead.
            world_.timers.basic_cd = world_.inv().weapon_speed();
            if (world_.safe().is_safe(mv.tile_pos))
                safe_warning();
            else if (pay_weapon_mana())
                player_attack();
        }
        return;
    }
    const auto route = world_.grid().find_path(mv.tile_pos, t->cell());
    // The second cell of the route is the next step. With two cells or fewer nothing lies between
    // player and target, and an empty route must not be indexed; if another monster stands on the
    // next cell, the player waits.
    if (route.size() <= 2 || world_.monster_at(route[1])) return;
    mv.try_step({route[1].x - mv.tile_pos.x, route[1].y - mv.tile_pos.y});
}

// Multipliers of all waiting bonuses combine, so 1.5 and 2 give 3. Each bonus loses one use per
// attack, and used-up ones are erased after the loops so the map does not change while it is being
// walked.
PlayerCombat::Bonus PlayerCombat::consume_pending() {
    Bonus b;
    for (auto& [id, rec] : pending_hits) {
        b.mult *= rec.dmg;
        if (rec.radius > b.radius) {
            b.radius = rec.radius;
            b.splash = std::max(b.splash, rec.splash);
        }
        --rec.left;
    }
    std::vector<std::string> spent;
    for (const auto& [id, rec] : pending_hits)
        if (rec.left <= 0) spent.push_back(id);
    for (const auto& id : spent) pending_hits.erase(id);
    return b;
}

// Waiting multipliers and the charge bonus are not part of splash. With attack power plus roll of
// 50, fraction 0.4, a random factor of 1 and defence 5, the hit is 20 - 5 = 15; it never falls
// below 1.
double PlayerCombat::splash_damage(double fraction, const WorldMonster& m) {
    Inventory& inv = world_.inv();
    const double base = double(inv.attack_power()) + Inventory::roll_total(inv.weapon_roll());
    return std::max(1.0, std::round(base * fraction * random(0.85, 1.15)) - def_of(m));
}

void PlayerCombat::player_attack() {
    WorldMonster* t = target();
    if (!is_beside(t)) return;
    PlayerMovement& mv = world_.movement();
    if (world_.safe().is_safe(mv.tile_pos)) {
        safe_warning();
        return;
    }
    face(t->cell());
    if (Outfit* o = world_.outfit()) o->play_attack();

    Inventory& inv = world_.inv();
    // Taken only after the range and safe-zone checks, so a refused attack uses up no bonus.
    const Bonus b = consume_pending();
    const Inventory::Roll roll = inv.weapon_roll();
    // The multiplier scales attack power and weapon roll, but the charge bonus is added unscaled.
    // Power 40, multiplier 1.5, random factor 1, roll 6 and charge 10 give 60 + 9 + 10 = 79.
    double raw = double(inv.attack_power()) * b.mult * random(0.85, 1.15) + Inventory::roll_total(roll) * b.mult +
                 charge_bonus;
    bool weak = false;
    const Json& def = t->definition();
    if (auto w = def.find("weak"); w != def.end() && w->is_array())
        for (const Json& e : *w) {
            if (!e.is_string()) continue;
            auto hit = roll.find(e.get<std::string>());
            if (hit == roll.end()) continue;
            // A rolled element the monster is weak to counts half again: a roll of 6 at multiplier
            // 1.5 adds 4.5.
            raw += double(hit->second) * 0.5 * b.mult;
            weak = true;
        }
    // Must be worked out before the charge bonus is cleared below. A weakness alone gives the
    // strong effect and sound, but not the larger damage number.
    const bool boosted = b.mult > 1 || charge_bonus > 0 || b.radius > 0;
    charge_bonus = 0;
    const bool strong = boosted || weak;
    const Cell at = t->cell();
    world_.play_fx(Items::elem_fx(inv.weapon_elem(), strong), at, 1);
    const double damage = std::max(1.0, std::round(raw) - def_of(*t));
    sfx(Sound::instance().sfx_id("attack_success_" + inv.weapon_kind() + "_01"));
    if (strong) sfx(BOOST_SFX);

    // Other live monsters in the splash square; a copy, since hits may remove monsters.
    std::vector<engine::NodeRef> around;
    if (b.radius > 0)
        for (const auto& r : world_.monsters)
            if (auto* m = r.as<WorldMonster>(); m && m != t && !m->dead() && G::cheb(m->cell(), at) <= b.radius)
                around.push_back(r);

    // In this mode no monster is damaged and no number is shown here; the main hit and the splash
    // list of id and damage pairs go out together.
    if (hooks.server_applies_hits && hooks.server_applies_hits()) {
        Json splash = Json::array();
        for (const auto& r : around)
            if (auto* m = r.as<WorldMonster>()) splash.push_back({m->net_id(), splash_damage(b.splash, *m)});
        if (hooks.send_hit) hooks.send_hit(t->net_id(), damage, splash);
        return;
    }
    world_.float_text(above_monster(at), std::to_string(int64_t(damage)), DAMAGE_COLOR, boosted ? 16 : 13);
    // The main target is hit last, and applying splash may already have removed it, so it is
    // reached through a reference instead of the raw pointer.
    engine::NodeRef held(t);
    for (const auto& r : around) {
        auto* m = r.as<WorldMonster>();
        if (!m || m->dead()) continue;
        const double d = splash_damage(b.splash, *m);
        world_.float_text(above_monster(m->cell()), std::to_string(int64_t(d)), SPLASH_COLOR, 13);
        m->take_damage(d);
    }
    if (auto* still = held.as<WorldMonster>()) still->take_damage(damage);
}

bool PlayerCombat::pay_weapon_mana() {
    Inventory& inv = world_.inv();
    const int64_t cost = inv.weapon_mana();
    if (cost <= 0) return true;
    // Mana equal to the cost is enough. A refusal leaves mana unchanged and is announced only as
    // often as the warning interval allows.
    if (inv.mp < double(cost)) {
        if (may_warn(mana_warned_)) {
            world_.sys(engine::format("Mana tidak cukup untuk menyerang (butuh %d MP). Minum Ramuan Mana.", {cost}));
            world_.float_text(above_player(world_.movement().foot_position()), "Mana habis", NO_MANA_COLOR, 13);
        }
        return false;
    }
    inv.mp -= double(cost);
    return true;
}

void PlayerCombat::quick_potion(std::string_view kind) {
    if (world_.player_dead) return;
    if (world_.inv().quick_potion(kind)) sfx(POTION_SFX);
}

engine::Vec2 PlayerCombat::above_monster(engine::Vec2 foot) {
    return {foot.x + G::T / 2, Monster::name_box(foot).y - WorldEffects::FLOAT_GAP};
}

engine::Vec2 PlayerCombat::above_monster(Cell c) { return above_monster(G::foot(c)); }

engine::Vec2 PlayerCombat::above_player(engine::Vec2 foot) {
    return {foot.x + G::T / 2, foot.y - PLAYER_NAME_TOP - WorldEffects::FLOAT_GAP};
}

}  // namespace tavri
