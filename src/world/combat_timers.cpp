/*
 * Lowers each timer by the frame's time, stopping at zero; finished skill cooldowns stay in the
 * map as zero entries.
 */
#include "world/combat_timers.hpp"

#include <algorithm>

namespace tavri {

void CombatTimers::tick(double dt) {
    auto down = [dt](double& v) { v = std::max(0.0, v - dt); };
    down(basic_cd);
    for (auto& [id, cd] : skill_cd) down(cd);
    if (shield_t > 0) {
        down(shield_t);
        if (shield_t <= 0) shield_hp = 0;
    }
    down(mana_shield_t);
    down(hurt_sfx_cd);
}

}  // namespace tavri
