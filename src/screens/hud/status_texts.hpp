#pragma once
// The figures and lines the status frame shows each frame, as plain values: bar fills in
// percent, the "current / maximum" texts, the short gold figure and the buff line. Pure
// functions of the character's numbers, so the frame only copies them into its widgets.
#include <cstdint>
#include <string>
#include <vector>

namespace tavri {

class Inventory;
struct CombatTimers;

class StatusTexts {
public:
    // What stands on the buff line besides the buffs themselves.
    struct HitsLeft {
        std::string name;  // the skill's name, or its id
        int64_t left = 0;
    };
    struct Effects {
        std::vector<HitsLeft> pending_hits, reduce_hits;
        double shield_hp = 0, shield_t = 0, mana_shield_t = 0, charge_bonus = 0;
    };

    // From 100000 up the whole thousands and "k"; below, the plain number.
    static std::string short_num(int64_t n);
    // part / whole x 100 (0 for an empty whole); the status frame's bars take it as is.
    static double percent(double part, double whole);
    // "%d / %d", both cut to whole numbers.
    static std::string bar_text(double current, double maximum);
    // Buffs ("%s %ds", seconds rounded up), hits left, shield, mana barrier and focus,
    // joined by two spaces; empty when nothing is on.
    static std::string buff_line(const Inventory& inv, const Effects& fx);
    static Effects effects_of(const CombatTimers& timers);
};

}  // namespace tavri
