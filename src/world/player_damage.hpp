#pragma once
// What happens to the local player when something hits it: the damage after defence,
// resistance, damage-taken buffs and the defensive skills (reduced hits, shield, mana
// shield); death with its three outcomes (ordinary, killed by a player, beaten in the
// arena), the death screen and the respawn at the start cell three seconds later; and the
// level-up feedback. Offline and on LAN hits arrive here; an online client applies the
// server's results elsewhere and only calls the death routine.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ordered_map.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

namespace tavri {

class World;
class WorldMonster;
class DeathScreen;
class PlayerCombat;

class PlayerDamage {
public:
    static constexpr double RESPAWN_AFTER = 3.0;
    static constexpr double HURT_SFX_PAUSE = 0.5, HURT_FLASH = 0.25;
    static constexpr int HURT_SFX = 35, LEVEL_SFX = 11;
    static constexpr double DEAD_ALPHA = 0.35;
    static constexpr int64_t ARENA_DUR_LOSS = 10;

    struct ReducedHits {
        double pct = 0;  // damage reduction in percent
        int left = 0;    // hits it still applies to
    };

    // The activities and windows this reaches; an unset hook means that part is absent.
    struct Hooks {
        std::function<void(const std::string& reason)> cancel_gathering;
        // The target panel shows the monster that hit the player.
        std::function<void(WorldMonster&)> show_monster;
        std::function<void()> clear_pvp_target;
        std::function<bool(engine::Cell)> in_arena;
        // Applies the PvP death penalty of the zone and returns the chat text.
        std::function<std::string(const std::string& killer)> on_killed_by;
        std::function<std::string()> arena_name;
        // Percent of durability lost at an arena defeat.
        std::function<int64_t()> arena_dur_loss;
        // Ends the arena's exit lock.
        std::function<void()> arena_left_by_death;
        // Leaves a dungeon floor at once, without fading.
        std::function<void()> leave_dungeon;
        // LAN: publishes the own player's record again (new level).
        std::function<void()> publish_self;
    };

    PlayerDamage(World& world, PlayerCombat& combat);

    Hooks hooks;
    OrderedMap<ReducedHits> reduce_hits;
    double mana_shield_ratio = 1.2;
    // Name of the player whose hit is being applied, empty for anything else.
    std::string pvp_killer;
    std::function<double(double lo, double hi)> random;
    std::function<void(int64_t id)> sfx;

    void damage_player(double raw, WorldMonster* source, std::string elem = "");
    // Another player's hit: that player counts as the killer while it is applied.
    void damage_from_player(double raw, const std::string& elem, const std::string& killer);
    void player_die();
    // The dedicated server's result of a hit on the own character.
    struct ServerHurt {
        double dmg = 0;
        std::string kind;  // "mon" or "pvp"
        std::string elem;
        double hp = 0, mp = 0;
        bool died = false;
        std::string killer;  // empty after a monster's kill
    };
    // `source`: the puppet of the monster that struck, when it is shown.
    void server_hurt(const ServerHurt& h, WorldMonster* source);
    void on_level(int64_t level);
    // Counts down the hurt flash and the respawn; runs every frame, also while dead.
    void tick(double dt);

    DeathScreen* death_screen() const;
    // Colour of the player's figure now.
    engine::Color figure_tint() const;

private:
    // Floating number, wear, hurt sound and flash of a hit of `d` (0: absorbed).
    void feel(double d, bool wear);
    std::string outcome(bool in_arena, const std::string& killer);
    void respawn();
    engine::Control* show_death_screen();

    World& world_;
    PlayerCombat& combat_;
    std::optional<double> respawn_in_;
    bool ordinary_death_ = false;
    double flash_left_ = 0;
    std::weak_ptr<int> screen_life_;
    engine::Control* screen_ = nullptr;
};

}  // namespace tavri
