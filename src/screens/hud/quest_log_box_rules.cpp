/*
 * Builds the quest list's text from the inventory's active quests and moves the slide fraction
 * toward a flag shared by all instances. Setting the flag moves nothing by itself; step must be
 * called with the elapsed time.
 */
#include "screens/hud/quest_log_box_rules.hpp"

#include <algorithm>

#include "core/quests.hpp"
#include "engine/core/json.hpp"

namespace tavri {

namespace {
bool quest_open = false;
}

std::string QuestLogBoxRules::text(const std::vector<Entry>& quests) {
    std::string out = TITLE;
    if (quests.empty()) return out + "\n" + NONE;
    for (const Entry& q : quests) out += std::string("\n") + (q.ready ? "\u221a " : "\u2022 ") + q.name;
    return out;
}

std::vector<QuestLogBoxRules::Entry> QuestLogBoxRules::active(const Inventory& inv) {
    std::vector<Entry> out;
    for (const std::string& id : Quests::active_ids(inv)) {
        const std::string name = engine::json_str(Quests::quest(id), "name", "");
        out.push_back({name.empty() ? id : name, Quests::is_ready(inv, id)});
    }
    return out;
}

bool QuestLogBoxRules::open() { return quest_open; }

void QuestLogBoxRules::set_open(bool on) { quest_open = on; }

void QuestLogBoxRules::step(double dt) {
    const double goal = quest_open ? 1.0 : 0.0;
    // The min and max stop the slide exactly at its goal, however large dt is.
    f_ = goal > f_ ? std::min(goal, f_ + SPEED * dt) : std::max(goal, f_ - SPEED * dt);
}

// The two halves meet at 0.5: a fraction of 0.25 gives 0.125, and 0.75 gives 0.875.
double QuestLogBoxRules::eased() const { return f_ < 0.5 ? 2 * f_ * f_ : 1 - 2 * (1 - f_) * (1 - f_); }

}  // namespace tavri
