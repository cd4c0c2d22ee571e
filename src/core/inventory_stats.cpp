// Inventory: derived stats, experience, buffs and potions.
#include <algorithm>
#include <cmath>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/saturating.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"

namespace tavri {
namespace {

using engine::Json;

const Json& def_of(int64_t id) { return Items::instance().get_item(id); }

// Null means nothing is in the weapon slot. A weapon with no durability left is still returned, so
// callers that care check slot_dur themselves.
const Json* weapon_def(const Inventory& inv) {
    auto it = inv.equip.find("weapon");
    if (it == inv.equip.end()) return nullptr;
    return &def_of(it->second);
}

double voc(const Inventory& inv, std::string_view key, double def) {
    return VocationData::voc_num(inv.vocation, key, def);
}

}  // namespace

// Sums one stat over the worn items. A slot whose durability has run out adds nothing although its
// item stays equipped, and sat_add keeps large totals from wrapping around.
int64_t Inventory::bonus(std::string_view stat) const {
    int64_t total = 0;
    for (const auto& [slot, id] : equip) {
        if (slot_dur(slot) <= 0) continue;
        total = sat_add(total, engine::json_int(def_of(id), stat, 0));
    }
    return total;
}

// Base, level share and item bonus are added first, then the buffs multiply the whole sum. With
// the fallback numbers, level 10 and no items give 5 + 20 = 25, and a 1.1 buff makes 27.5, cut to
// 27.
int64_t Inventory::atk() const {
    double base = voc(*this, "atk_base", 5.0) + static_cast<double>(level) * voc(*this, "atk_lvl", 2.0) +
                  static_cast<double>(bonus("atk"));
    return trunc_to_i64(base * buff_mult("atk"));
}

// Works like atk() but weighs the items' "atk" by the vocation's magic_item. It reads the same
// "atk" buffs, so one attack buff raises both kinds of power.
int64_t Inventory::magic() const {
    double base = voc(*this, "magic_base", 5.0) + static_cast<double>(level) * voc(*this, "magic_lvl", 2.0) +
                  static_cast<double>(bonus("atk")) * voc(*this, "magic_item", 1.0);
    return trunc_to_i64(base * buff_mult("atk"));
}

int64_t Inventory::attack_power() const {
    return engine::json_str(VocationData::voc(vocation), "basic", "atk") == "magic" ? magic() : atk();
}

int64_t Inventory::def_() const {
    double base = static_cast<double>(level) * voc(*this, "def_lvl", 1.0) + static_cast<double>(bonus("def"));
    return trunc_to_i64(base * buff_mult("def"));
}

// Growth counts from level 1, which gets the plain base: with the fallback numbers level 3 has 100
// + 2 * 15 = 130 before item bonuses.
double Inventory::hp_max() const {
    return voc(*this, "hp_base", 100.0) + static_cast<double>(level - 1) * voc(*this, "hp_lvl", 15.0) +
           static_cast<double>(bonus("hp"));
}

double Inventory::mp_max() const {
    return voc(*this, "mp_base", 50.0) + static_cast<double>(level - 1) * voc(*this, "mp_lvl", 5.0) +
           static_cast<double>(bonus("mp"));
}

int64_t Inventory::attack_range() const { return engine::json_int(VocationData::voc(vocation), "range", 1); }

// Adds up the resistance of worn items that still have durability. RES_CAP limits only the top, so
// a negative total passes through as a weakness to that element.
double Inventory::resist(std::string_view elem) const {
    double total = 0.0;
    for (const auto& [slot, id] : equip) {
        if (slot_dur(slot) <= 0) continue;
        total += engine::json_num(engine::json_object(def_of(id), "res"), elem, 0.0);
    }
    return std::min(total, RES_CAP);
}

// Experience needed to leave the current level, cut to a whole number: 40 at level 1, 121 at level
// 2, 231 at level 3.
int64_t Inventory::xp_next() const {
    return trunc_to_i64(40.0 * std::pow(static_cast<double>(level), 1.6));
}

// Rolls each damage element of the weapon separately. The result is empty without a weapon, with a
// worn-out one or without a "dmg" object. Each call draws new random numbers, so keep the Roll
// when both the parts and their roll_total are needed.
Inventory::Roll Inventory::weapon_roll() const {
    Roll roll;
    const Json* w = weapon_def(*this);
    if (!w || slot_dur("weapon") <= 0) return roll;
    auto dmg = w->find("dmg");
    if (dmg == w->end() || !dmg->is_object()) return roll;
    for (auto it = dmg->begin(); it != dmg->end(); ++it) {
        if (!it->is_array() || it->size() < 2) continue;
        int64_t lo = engine::to_int((*it)[0], 0), hi = engine::to_int((*it)[1], 0);
        roll[it.key()] = engine::global_rng().randi_range(lo, hi);
    }
    return roll;
}

double Inventory::roll_total(const Roll& roll) {
    double total = 0.0;
    for (const auto& [elem, v] : roll) total += static_cast<double>(v);
    return total;
}

// Picks the element with the highest upper bound, not the highest roll: "hit" at [4, 6] loses to
// another element at [1, 9]. Durability plays no part here.
std::string Inventory::weapon_elem() const {
    const Json* w = weapon_def(*this);
    if (!w) return "hit";
    auto dmg = w->find("dmg");
    if (dmg == w->end() || !dmg->is_object()) return "hit";
    std::string best = "hit";
    double best_max = 0.0;
    bool any = false;
    for (auto it = dmg->begin(); it != dmg->end(); ++it) {
        if (!it->is_array() || it->size() < 2) continue;
        double mx = engine::to_num((*it)[1], 0.0);
        // The flag lets the first well-formed entry win even when its maximum is 0. The strict
        // comparison keeps the earlier entry on a tie.
        if (!any || mx > best_max) {
            best = it.key();
            best_max = mx;
            any = true;
        }
    }
    return best;
}

double Inventory::weapon_speed() const {
    const Json* w = weapon_def(*this);
    // Two different fallbacks: 1.2 for a weapon that lists no speed, 1.4 for an empty weapon slot.
    return w ? engine::json_num(*w, "speed", 1.2) : 1.4;
}

std::string Inventory::weapon_kind() const {
    const Json* w = weapon_def(*this);
    return w ? engine::json_str(*w, "kind", "hit") : "hit";
}

int64_t Inventory::weapon_mana() const {
    const Json* w = weapon_def(*this);
    return w ? engine::json_int(*w, "mana", 0) : 0;
}

// Buffs on the same stat multiply, so 1.2 and 1.5 together give 1.8. Without a matching buff the
// factor is 1 and the stat is unchanged.
double Inventory::buff_mult(std::string_view stat) const {
    double m = 1.0;
    for (const auto& [id, b] : buffs) {
        auto it = b.stats.find(std::string(stat));
        if (it != b.stats.end()) m *= it->second;
    }
    return m;
}

// Buffs are keyed by id: adding the same id again replaces its stats and restarts its time, while
// different ids run side by side and combine in buff_mult.
void Inventory::add_buff(const std::string& id, const std::string& name, const BuffStats& stats_, double duration) {
    buffs[id] = BuffEntry{name, stats_, duration};
    changed.emit();
}

void Inventory::tick_buffs(double delta) {
    if (buffs.empty()) return;
    bool removed = false;
    for (auto it = buffs.begin(); it != buffs.end();) {
        it->second.left -= delta;
        if (it->second.left <= 0) {
            // erase returns the following entry, so the iterator advances only in the other
            // branch; advancing here too would skip a buff.
            it = buffs.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) {
        hp = std::min(hp, hp_max());
        changed.emit();
    }
}

std::string Inventory::buff_text(const Json& item) {
    std::string parts;
    auto buff = item.find("buff");
    if (buff != item.end() && buff->is_object()) {
        for (auto it = buff->begin(); it != buff->end(); ++it) {
            // Multipliers are shown as percentages: 1.25 becomes +25%, and for "taken" 0.8 becomes
            // -20%. Rounding matters because 1 - 0.8 falls slightly short of 0.2 in floating point
            // and truncation would show 19.
            double m = engine::to_num(it.value(), 1.0);
            std::string part;
            if (it.key() == "atk")
                part = engine::format("ATK +%d%%", {round_half_away((m - 1.0) * 100.0)});
            else if (it.key() == "def")
                part = engine::format("DEF +%d%%", {round_half_away((m - 1.0) * 100.0)});
            else if (it.key() == "taken")
                part = engine::format("Damage diterima -%d%%", {round_half_away((1.0 - m) * 100.0)});
            else
                continue;
            if (!parts.empty()) parts += ", ";
            parts += part;
        }
    }
    return engine::format("%s (%d dtk)", {parts, trunc_to_i64(engine::json_num(item, "buff_time", 60.0))});
}

// One gain can cross several levels, with the remainder carried on. At level 1 with 0 xp, gaining
// 200 at multiplier 1 pays 40, then 121, and ends at level 3 with 39. leveled fires for each
// level, changed once at the end.
void Inventory::gain_xp(int64_t n) {
    xp = sat_add(xp, round_half_away(static_cast<double>(n) * Premium::mult("xp")));
    while (xp >= xp_next()) {
        // Must come before the level rises, because xp_next() reads the level and would charge the
        // next level's price.
        xp -= xp_next();
        level = sat_add(level, 1);
        hp = hp_max();
        mp = mp_max();
        leveled.emit(level);
    }
    changed.emit();
}

// Uses the potion in an occupied cell. When nothing takes effect, as with a pure healing potion at
// full health, it returns an empty string and the item stays in the bag.
std::string Inventory::potion(int cell) {
    // Copied now because the id is still needed for the hook after remove_at has changed the cell.
    const int64_t id = bag[static_cast<size_t>(cell)]->id;
    const Json& def = def_of(id);
    bool effect = false;
    if (def.contains("heal_hp") && hp < hp_max()) {
        hp = std::min(hp + static_cast<double>(engine::json_int(def, "heal_hp", 0)), hp_max());
        effect = true;
    }
    if (def.contains("heal_mp") && mp < mp_max()) {
        mp = std::min(mp + static_cast<double>(engine::json_int(def, "heal_mp", 0)), mp_max());
        effect = true;
    }
    auto buff = def.find("buff");
    if (buff != def.end() && buff->is_object()) {
        BuffStats st;
        for (auto it = buff->begin(); it != buff->end(); ++it)
            if (it->is_number()) st[it.key()] = engine::to_num(it.value(), 1.0);
        std::string name = engine::json_str(def, "name", "Ramuan");
        // The key comes from the item id, so drinking the same potion again renews its buff
        // instead of stacking a second one.
        add_buff(engine::format("item_%d", {id}), name, st, engine::json_num(def, "buff_time", 60.0));
        message.emit(engine::format("%s aktif: %s", {name, buff_text(def)}));
        effect = true;
    }
    if (!effect) return "";
    remove_at(cell, 1);
    if (online_client() && hooks.send_potion) hooks.send_potion(id);
    return "potion";
}

// Tries only the first bag cell whose item has the wanted key; if that use fails, later cells are
// not searched. Every kind other than "hp" means mana.
bool Inventory::quick_potion(std::string_view kind) {
    const char* key = kind == "hp" ? "heal_hp" : "heal_mp";
    for (int i = 0; i < BAG_SIZE; ++i) {
        const BagCell& c = bag[static_cast<size_t>(i)];
        if (c && def_of(c->id).contains(key)) return use_slot(i) == "potion";
    }
    return false;
}

}  // namespace tavri
