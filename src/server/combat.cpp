#include "server/combat.hpp"

#include <algorithm>

#include "core/inventory.hpp"
#include "core/vocation_data.hpp"
#include "server/player_session.hpp"
#include "core/items.hpp"

namespace tavri {

using engine::Json;

double Combat::weapon_max(const Inventory& inv) {
    auto it = inv.equip.find("weapon");
    if (it == inv.equip.end()) return 0.0;
    const Json& dmg = engine::json_object(Items::instance().get_item(it->second), "dmg");
    double sum = 0.0;
    for (auto d = dmg.begin(); d != dmg.end(); ++d)
        if (d->is_array() && d->size() >= 2) sum += engine::to_num((*d)[1], 0.0);
    return sum;
}

void Combat::refresh_stats(PlayerSession& s, bool keep_hp) {
    if (!s.state) return;
    const Inventory& inv = *s.state;

    const bool fresh = !s.cs.has_value();
    CombatState cs = fresh ? CombatState() : *s.cs;
    const double old_max = fresh ? 0.0 : cs.hp_max;
    const int64_t old_level = cs.level;

    cs.hp_max = inv.hp_max();
    cs.mp_max = inv.mp_max();
    cs.hp_regen = VocationData::voc_num(s.vocation, "hp_regen", 0.004);
    cs.mp_regen = VocationData::voc_num(s.vocation, "mp_regen", 0.004);
    cs.def = static_cast<double>(inv.def_());
    cs.res.clear();
    for (auto el : Inventory::ELEMS) cs.res[std::string(el)] = inv.resist(el);
    cs.atk = static_cast<double>(inv.attack_power());
    cs.wmax = weapon_max(inv);
    cs.wmana = static_cast<double>(inv.weapon_mana());
    cs.speed = inv.weapon_speed();
    cs.range = inv.attack_range();
    cs.skills.clear();
    for (const auto& [id, rank] : inv.skills) cs.skills[id] = rank;

    const int64_t level = engine::json_int(s.save, "level", 1);
    if (!keep_hp || !cs.has_hp) {
        cs.hp = std::clamp(engine::json_num(s.save, "hp", cs.hp_max), 1.0, std::max(1.0, cs.hp_max));
        cs.mp = std::clamp(engine::json_num(s.save, "mp", cs.mp_max), 0.0, std::max(0.0, cs.mp_max));
        cs.has_hp = true;
    } else if (cs.hp_max > old_max && old_max > 0 && level > old_level) {
        cs.hp = cs.hp_max;
        cs.mp = cs.mp_max;
    }
    cs.hp = std::min(cs.hp, cs.hp_max);
    cs.mp = std::min(cs.mp, cs.mp_max);
    cs.level = level;
    s.cs = std::move(cs);
}

}  // namespace tavri
