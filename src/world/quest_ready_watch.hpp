#pragma once
// Watches for a character's quests whose objectives become complete while playing, every 0.5 s. The
// first check only learns what is already complete, so quests finished before entering
// the world are not announced again.
#include <set>
#include <string>
#include <vector>

namespace tavri {

class Inventory;

class QuestReadyWatch {
public:
    static constexpr double EVERY = 0.5;

    explicit QuestReadyWatch(const Inventory& inv) : inv_(inv) {}

    // The active quests that became ready since the last check, in the order of the quest
    // list; empty between checks.
    std::vector<std::string> tick(double dt);

private:
    const Inventory& inv_;
    double countdown_ = 0;
    bool checked_ = false;
    std::set<std::string> ready_;
};

}  // namespace tavri
