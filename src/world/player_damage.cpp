/*
 * Turns hits on the local player into lost hit points, feedback, death and respawn. A local hit
 * passes through the defences in a fixed order, while a server hit arrives with its final values;
 * both share the same feedback and death routine. Death clears the fight's bonuses and targets,
 * settles the penalty and starts a countdown that the per-frame step carries through to the
 * respawn. The killer's name is shared state that is filled only while a hit is being applied, so
 * whatever the respawn needs from it must be stored at death.
 */
#include "world/player_damage.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/lang.hpp"
#include "core/outfit.hpp"
#include "core/sound.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "world/death_screen.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_monster.hpp"

namespace tavri {

using engine::Color;

namespace {

constexpr Color ABSORBED_COLOR{0.6f, 0.85f, 1.0f, 1};
constexpr Color HURT_COLOR{1, 0.35f, 0.3f, 1};
constexpr Color FLASH_COLOR{1, 0.5f, 0.5f, 1};
constexpr Color LEVEL_COLOR{0.5f, 1, 0.6f, 1};

// Each step of the damage keeps at least one point.
double at_least_one(double v) { return std::max(1.0, std::round(v)); }

}  // namespace

PlayerDamage::PlayerDamage(World& world, PlayerCombat& combat) : world_(world), combat_(combat) {
    random = [](double lo, double hi) { return engine::global_rng().randf_range(lo, hi); };
    sfx = [](int64_t id) { Sound::instance().play_sfx(id); };
}

// Applies defence, resistance, buffs, reduced hits, shield and mana shield in that order. Raw 50
// with a random factor of 1 and defence 10 leaves 40; 25% resistance leaves 30; a 50% reduced hit
// leaves 15; a shield of 5 leaves 10.
void PlayerDamage::damage_player(double raw, WorldMonster* source, std::string elem) {
    if (world_.player_dead) return;
    Inventory& inv = world_.inv();
    if (hooks.cancel_gathering) hooks.cancel_gathering("Diserang! Gathering dihentikan.");
    // The attacker is shown only when the player has no target of their own, so a chosen target
    // keeps the panel.
    if (source && hooks.show_monster && !combat_.target()) hooks.show_monster(*source);
    // Without a given element the monster's own is used, and plain "hit" when there is none.
    if (elem.empty()) elem = source ? engine::json_str(source->definition(), "elem", "hit") : "hit";

    double d = std::max(1.0, std::round(raw * random(0.8, 1.2)) - double(inv.def_()));
    d = at_least_one(d * (1 - inv.resist(elem) / 100));
    d = at_least_one(d * inv.buff_mult("taken"));
    std::vector<std::string> spent;
    // Every active reduction applies to the same hit and loses one use; used-up ones are erased
    // after the loop so the map does not change while it is being walked.
    for (auto& [id, rec] : reduce_hits) {
        d = at_least_one(d * (1 - rec.pct / 100));
        if (--rec.left <= 0) spent.push_back(id);
    }
    for (const auto& id : spent) reduce_hits.erase(id);

    CombatTimers& t = world_.timers;
    // The shield needs both points and time left. From here on the damage may drop to 0, unlike in
    // the steps before.
    if (t.shield_hp > 0 && t.shield_t > 0) {
        const double absorbed = std::min(t.shield_hp, d);
        t.shield_hp -= absorbed;
        d -= absorbed;
    }
    if (d > 0 && t.mana_shield_t > 0 && inv.mp > 0) {
        // Each point of damage costs the ratio in mana. At 1.2, 10 damage needs 12 mana; with only
        // 6 left, mana pays for 5 and the other 5 reach the hit points.
        const double need = d * mana_shield_ratio;
        if (inv.mp >= need) {
            inv.mp -= need;
            d = 0;
        } else {
            d -= inv.mp / mana_shield_ratio;
            inv.mp = 0;
        }
    }
    if (d > 0) inv.hp -= d;
    // Equipment wears only from a monster's hit that the player survives; the feedback comes
    // before the death routine changes the player's state.
    feel(d, source != nullptr && inv.hp > 0);
    if (d > 0 && inv.hp <= 0) player_die();
}

void PlayerDamage::feel(double d, bool wear) {
    const engine::Vec2 head = PlayerCombat::above_player(world_.movement().foot_position());
    // A fully absorbed hit shows its number but causes no wear, sound or flash.
    if (d <= 0) {
        world_.float_text(head, "0", ABSORBED_COLOR, 14);
        return;
    }
    world_.float_text(head, std::to_string(int64_t(d)), HURT_COLOR, 15);
    if (wear) world_.inv().wear_hit();
    CombatTimers& t = world_.timers;
    if (t.hurt_sfx_cd <= 0) {
        sfx(HURT_SFX);
        t.hurt_sfx_cd = HURT_SFX_PAUSE;
    }
    flash_left_ = HURT_FLASH;
}

void PlayerDamage::server_hurt(const ServerHurt& h, WorldMonster* source) {
    if (world_.player_dead) return;
    Inventory& inv = world_.inv();
    if (hooks.cancel_gathering) hooks.cancel_gathering("Diserang! Gathering dihentikan.");
    const bool monster = h.kind == "mon";
    if (monster) {
        if (source && hooks.show_monster && !combat_.target()) hooks.show_monster(*source);
    } else {
        world_.play_fx(Items::elem_fx(h.elem), world_.movement().tile_pos, 1);
    }
    // The server's values replace the local ones as they are; no defence or shield is worked out
    // again.
    inv.hp = h.hp;
    inv.mp = h.mp;
    feel(h.dmg, monster && !h.died);
    if (!h.died) return;
    // The death routine reads the killer from this field, so it is filled just around that call
    // and cleared again; a leftover name would turn a later monster kill into a PvP defeat.
    pvp_killer = h.killer;
    player_die();
    pvp_killer.clear();
}

void PlayerDamage::damage_from_player(double raw, const std::string& elem, const std::string& killer) {
    pvp_killer = killer;
    damage_player(raw, nullptr, elem);
    pvp_killer.clear();
}

void PlayerDamage::player_die() {
    Inventory& inv = world_.inv();
    // Set first, since further hits are ignored while this flag is on.
    world_.player_dead = true;
    inv.hp = 0;
    const std::string killer = pvp_killer;

    inv.buffs.clear();
    PlayerCombat& combat = combat_;
    combat.pending_hits.clear();
    combat.charge_bonus = 0;
    reduce_hits.clear();
    world_.timers.shield_t = 0;
    world_.timers.shield_hp = 0;
    world_.timers.mana_shield_t = 0;
    world_.movement().stop_walk();
    combat.set_target(nullptr);
    if (hooks.clear_pvp_target) hooks.clear_pvp_target();

    const bool in_arena = hooks.in_arena && hooks.in_arena(world_.movement().tile_pos);
    // Stored now because the killer's name is cleared long before the respawn, which reads this to
    // decide on the loss of gold and XP.
    ordinary_death_ = killer.empty() && !in_arena;
    const std::string line = outcome(in_arena, killer);
    if (!line.empty()) world_.sys(line);
    show_death_screen();
    respawn_in_ = RESPAWN_AFTER;
    if (Outfit* o = world_.outfit()) o->tint = figure_tint();
}

// Settles the death and gives back a chat line for the caller to post. The arena and ordinary
// cases post their own coloured line and return an empty string instead.
std::string PlayerDamage::outcome(bool in_arena, const std::string& killer) {
    Inventory& inv = world_.inv();
    auto count_death = [&inv] { inv.stats.pd = inv.stats.pd.value_or(0) + 1; };
    if (!killer.empty() && !in_arena) {
        count_death();
        return hooks.on_killed_by ? hooks.on_killed_by(killer) : engine::format("Kamu dikalahkan %s.", {killer});
    }
    if (in_arena) {
        // An arena defeat counts as a PvP death only when another player caused it.
        if (!killer.empty()) count_death();
        const int64_t loss = hooks.arena_dur_loss ? hooks.arena_dur_loss() : ARENA_DUR_LOSS;
        const std::string worn = inv.wear_equipment(loss, true);
        const std::string arena = hooks.arena_name ? hooks.arena_name() : "Arena PvP";
        world_.sys(engine::format("Kalah di %s%s. XP, emas & barang aman; durabilitas berkurang%s.",
                                  {arena, killer.empty() ? std::string() : " oleh " + killer,
                                   worn.empty() ? std::string() : ": " + worn}),
                   "#ff7ad0");
        if (hooks.arena_left_by_death) hooks.arena_left_by_death();
        return "";
    }
    world_.sys("Anda mati! Dipulihkan di titik awal dengan 10% emas dan XP hilang.", "#ff6a5a");
    return "";
}

engine::Control* PlayerDamage::show_death_screen() {
    sfx(DeathScreen::SFX);
    auto* screen = DeathScreen::open(world_.layer());
    screen_ = screen;
    screen_life_ = screen->life();
    return screen;
}

DeathScreen* PlayerDamage::death_screen() const {
    // The life token is checked before the pointer is used, because the interface may already have
    // destroyed the screen.
    return screen_ && !screen_life_.expired() ? static_cast<DeathScreen*>(screen_) : nullptr;
}

void PlayerDamage::tick(double dt) {
    if (DeathScreen* s = death_screen(); s && !s->advance(dt)) {
        // The interface frees it between its own steps; without one it goes at once.
        if (s->root())
            s->queue_free();
        else if (engine::Control* host = s->parent())
            host->remove_child(s);
        // Forgotten at once, so the next frame neither advances nor frees the same screen again.
        screen_ = nullptr;
    }
    if (flash_left_ > 0) flash_left_ = std::max(0.0, flash_left_ - dt);
    if (Outfit* o = world_.outfit()) o->tint = figure_tint();
    if (!respawn_in_) return;
    *respawn_in_ -= dt;
    if (*respawn_in_ <= 0) {
        // Cleared before the respawn; a countdown left at or below zero would respawn the player
        // every frame.
        respawn_in_.reset();
        respawn();
    }
}

Color PlayerDamage::figure_tint() const {
    if (world_.player_dead) return {1, 1, 1, float(DEAD_ALPHA)};
    // Fades from reddish to normal as the flash runs out: with 0.125 of 0.25 s left, green and
    // blue stand at 0.75.
    return Color{1, 1, 1, 1}.lerp(FLASH_COLOR, float(flash_left_ / HURT_FLASH));
}

void PlayerDamage::respawn() {
    Inventory& inv = world_.inv();
    PlayerMovement& mv = world_.movement();
    inv.hp = inv.hp_max() / 2;
    inv.mp = inv.mp_max() / 2;
    if (ordinary_death_) {
        // Rounded down, so 105 becomes 94. Deaths in the arena or by another player skip this
        // loss.
        inv.xp = int64_t(std::floor(double(inv.xp) * 0.9));
        inv.gold = int64_t(std::floor(double(inv.gold) * 0.9));
    }
    if (hooks.leave_dungeon) hooks.leave_dungeon();
    // Placed after leaving the dungeon, so the start cell is the final position, and before the
    // camera target, which is computed from the new foot position.
    mv.place(mv.start_tile);
    world_.remember_pos();
    world_.cam().target = mv.foot_position() + engine::Vec2{32, -32};
    world_.cam().reset_smoothing();
    mv.face("down");
    flash_left_ = 0;
    // Must be off before the tint is computed, or the figure would stay faded until the next
    // frame.
    world_.player_dead = false;
    if (Outfit* o = world_.outfit()) o->tint = figure_tint();
    inv.changed.emit();
    world_.save();
    if (DeathScreen* s = death_screen()) s->fade_out();
}

void PlayerDamage::on_level(int64_t level) {
    sfx(LEVEL_SFX);
    world_.sys("Level Up!  " + Lang::instance().t("id_level_levelnr_u", {level}), "#7dff8a");
    world_.float_text(PlayerCombat::above_player(world_.movement().foot_position()), "LEVEL UP", LEVEL_COLOR, 18);
    // An online client saves the new level, LAN players publish their record again, and in other
    // modes nothing more happens here.
    if (world_.mode() == World::Mode::online_client)
        world_.save();
    else if (world_.mode() == World::Mode::lan_host || world_.mode() == World::Mode::lan_client)
        if (hooks.publish_self) hooks.publish_self();
}

}  // namespace tavri
