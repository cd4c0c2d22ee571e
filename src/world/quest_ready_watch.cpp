/*
 * Compares the quests ready now with those of the previous check and returns the newcomers.
 */
#include "world/quest_ready_watch.hpp"

#include "core/quests.hpp"

namespace tavri {

std::vector<std::string> QuestReadyWatch::tick(double dt) {
    countdown_ -= dt;
    if (countdown_ > 0) return {};
    countdown_ = EVERY;
    std::set<std::string> now;
    std::vector<std::string> fresh;
    for (const std::string& id : Quests::active_ids(inv_)) {
        if (Quests::state(inv_, id) != "active" || !Quests::is_ready(inv_, id)) continue;
        if (checked_ && !ready_.contains(id)) fresh.push_back(id);
        now.insert(id);
    }
    // A quest no longer ready drops out, so completing it again announces it again.
    ready_ = std::move(now);
    checked_ = true;
    return fresh;
}

}  // namespace tavri
