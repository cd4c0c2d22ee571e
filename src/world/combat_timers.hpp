#pragma once
// The combat timers the world counts down each frame: basic attack and skill cooldowns,
// the shield (its hit points go when its time runs out), the mana shield and the pause
// between hurt sounds. None goes below zero.
#include <map>
#include <string>

namespace tavri {

struct CombatTimers {
    double basic_cd = 0;
    std::map<std::string, double> skill_cd;
    double shield_hp = 0, shield_t = 0, mana_shield_t = 0, hurt_sfx_cd = 0;

    void tick(double dt);
};

}  // namespace tavri
