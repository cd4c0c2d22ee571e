#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "server/server_world.hpp"

namespace tavri {

class Inventory;
class ServerLink;
class RuleContext;
class Validator;
struct CombatState;
struct PlayerSession;

// Server-side fighting of online players: the server decides their hit points
// and mana, the damage monsters and other players deal them, their hits on
// monsters (capped and checked for timing and range), skills and potions, death
// and revival, and the kill rewards. The server has no stat formulas of its own:
// every value comes from the session's own character state, which holds the
// player's last accepted save. Monsters are reached through the world seam by
// network id.
class Combat {
public:
    static constexpr double REVIVE_AFTER = 2.5;
    static constexpr int SPLASH_HITS = 8;
    static constexpr double SPLASH_SHARE = 0.6;
    static constexpr double HIT_PACE = 0.7;  // share of the weapon interval between two hits
    static constexpr double SYNC_EVERY = 1.0, FULL_EVERY = 5.0;

    // `val`: the save check, whose rates measure a potion the save did not show yet.
    Combat(RuleContext& core, ServerLink& link, const Validator& val);

    // Rebuilds the session's CombatState from its save; keep_hp false takes the
    // save's own hit points and mana.
    void refresh_stats(PlayerSession& s, bool keep_hp = true);
    // Sum of the upper damage bounds of the worn weapon's elements; 0 without one.
    static double weapon_max(const Inventory& inv);

    // Regeneration, stat pushes and due revivals; about every 0.1 s.
    void tick(double elapsed);
    void send_stat(int peer, CombatState& cs);
    // Damage dealt to a living player after defence, resistance, buffs, cuts and shields.
    double hurt(int victim, double raw, std::string_view elem, std::string_view kind, int64_t source,
                std::string_view killer = "");
    void die(int peer, std::string_view killer);
    void monster_attack(const ServerMonster& m, int peer);
    // The largest damage one basic hit may deal.
    static double pve_cap(const CombatState& cs, double now);
    // A client's basic hit on a monster, with the monsters its splash claims to reach.
    void player_hit(int peer, int64_t mon_id, double claim, const engine::Json& splash);
    void apply_monster_damage(const ServerMonster& m, double dmg, int peer);
    // The kill of `m` goes to its last hitter alone.
    void reward(const ServerMonster& m, int peer);
    void use_skill(int peer, std::string_view sid);
    void use_potion(int peer, int64_t item);

    // Product of the running buffs' multipliers for `stat`.
    static double buff_mult(const CombatState& cs, std::string_view stat, double now);
    // The spread of a hit's raw damage, uniform in [0.8, 1.2]; tests may fix it.
    std::function<double()> spread;
    engine::Rng rng;

private:
    PlayerSession* fighter(int peer);
    void revive(int peer);

    RuleContext& core_;
    ServerLink& link_;
    const Validator& val_;
    std::map<int, double> revive_at_;  // peer -> engine second of its revival
};

}  // namespace tavri
