#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tavri {

// The server's fighting values of one online player, rebuilt from the
// player's last accepted save so no client-side number reaches combat.
struct CombatState {
    struct Buff {
        std::map<std::string, double> stats;
        double until = 0;
    };
    struct Reduce {
        int64_t left = 0;
        double pct = 0;
    };
    struct Pending {
        int64_t left = 0;
        double dmg = 1;
        double radius = 0;
    };

    double hp = 0, mp = 0, hp_max = 0, mp_max = 0;
    double hp_regen = 0.004, mp_regen = 0.004;
    double def = 0;
    std::map<std::string, double> res;
    double atk = 0, wmax = 0, wmana = 0, speed = 0;
    int64_t range = 1;
    std::map<std::string, int64_t> skills;
    int64_t level = 1;
    std::map<std::string, Buff> buffs;
    std::map<std::string, Reduce> reduce;
    std::map<std::string, Pending> pending;
    std::map<std::string, double> cd;
    double shield_hp = 0, shield_until = 0;
    double ms_ratio = 0, ms_until = 0;
    double charge = 0;
    double hit_t = 0;
    double sent_hp = 0, sent_mp = 0;
    double sync_t = 0, full_t = 0;
    bool dead = false;
    std::map<int64_t, int64_t> potions;
    bool has_hp = false;  // hit points have been set once
};

}  // namespace tavri
