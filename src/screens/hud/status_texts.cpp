/*
 * Turns the character's numbers into display strings and percentages and keeps no state.
 * effects_of() copies the shield values into a plain Effects, which buff_line() reads together
 * with the inventory's buffs.
 */
#include "screens/hud/status_texts.hpp"

#include <algorithm>
#include <cmath>

#include "core/inventory.hpp"
#include "world/combat_timers.hpp"

namespace tavri {

namespace {

// Rounding up keeps a running effect from reading 0: with 0.2 seconds left it still shows 1.
int64_t up(double s) { return int64_t(std::ceil(s)); }

}  // namespace

std::string StatusTexts::short_num(int64_t n) {
    // Integer division drops the rest, so 123999 gives 123k, while 99999 is written in full.
    if (n >= 100000) return std::to_string(n / 1000) + "k";
    return std::to_string(n);
}

double StatusTexts::percent(double part, double whole) { return whole > 0 ? part / whole * 100.0 : 0.0; }

std::string StatusTexts::bar_text(double current, double maximum) {
    return std::to_string(int64_t(current)) + " / " + std::to_string(int64_t(maximum));
}

StatusTexts::Effects StatusTexts::effects_of(const CombatTimers& timers) {
    // Hit lists and the charge bonus stay empty or 0 here, so buff_line() omits them unless they
    // are filled in afterwards.
    Effects fx;
    fx.shield_hp = timers.shield_hp;
    fx.shield_t = timers.shield_t;
    fx.mana_shield_t = timers.mana_shield_t;
    return fx;
}

std::string StatusTexts::buff_line(const Inventory& inv, const Effects& fx) {
    std::vector<std::string> parts;
    for (const auto& [id, b] : inv.buffs) parts.push_back(b.name + " " + std::to_string(up(b.left)) + "s");
    for (const HitsLeft& h : fx.pending_hits) parts.push_back(h.name + " x" + std::to_string(h.left));
    for (const HitsLeft& h : fx.reduce_hits) parts.push_back(h.name + " x" + std::to_string(h.left));
    // The remaining time decides whether the shield is listed, but the figure shown is its hit
    // points.
    if (fx.shield_t > 0) parts.push_back("Shield " + std::to_string(int64_t(fx.shield_hp)));
    if (fx.mana_shield_t > 0) parts.push_back("Mana Barrier " + std::to_string(up(fx.mana_shield_t)) + "s");
    if (fx.charge_bonus > 0) parts.push_back("Focus +" + std::to_string(int64_t(fx.charge_bonus)));
    std::string line;
    for (const std::string& p : parts) line += (line.empty() ? "" : "  ") + p;
    return line;
}

}  // namespace tavri
