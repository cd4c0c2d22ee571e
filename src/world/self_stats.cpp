/*
 * Regrows the two values as a share of their maximum and paces how often they are sent out, using
 * a countdown and the last rounded values sent.
 */
#include "world/self_stats.hpp"

#include <algorithm>
#include <cmath>

#include "core/inventory.hpp"
#include "core/vocation_data.hpp"

namespace tavri {

SelfStats::Rates SelfStats::Rates::of(std::string_view vocation) {
    return {VocationData::voc_num(vocation, "hp_regen", DEFAULT_REGEN),
            VocationData::voc_num(vocation, "mp_regen", DEFAULT_REGEN)};
}

void SelfStats::regenerate(Inventory& inv, double dt, const Rates& rates) {
    const double mp_max = inv.mp_max(), hp_max = inv.hp_max();
    inv.mp = std::min(mp_max, inv.mp + dt * mp_max * rates.mp);
    inv.hp = std::min(hp_max, inv.hp + dt * hp_max * rates.hp);
}

bool SelfStats::mirror(double dt, const Inventory& inv, Mirror& out) {
    countdown_ -= dt;
    // Compared as whole numbers, so regrowth from 41.6 to 41.9 is no change.
    const int64_t hp = std::llround(inv.hp), mp = std::llround(inv.mp);
    const bool changed = hp != last_hp_ || mp != last_mp_;
    // The countdown restarts at 5, so a change passes once it has fallen to 4.5, half a second
    // after the last send.
    if (!(countdown_ <= 0 || (changed && countdown_ <= REPEAT_EVERY - CHANGE_GAP))) return false;
    out.send_self_stat(std::max(0.0, inv.hp), inv.mp, inv.hp_max(), inv.mp_max());
    countdown_ = REPEAT_EVERY;
    last_hp_ = hp;
    last_mp_ = mp;
    return true;
}

}  // namespace tavri
