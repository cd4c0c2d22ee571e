#pragma once
// The lines the quest window writes about one quest, from the quest book and the
// character's progress: the reward, the objectives of a quest on offer, the progress of a
// running one, and why a giver's quest cannot be taken yet.
#include <string>
#include <string_view>

#include "core/quests.hpp"

namespace tavri {

class QuestTexts {
public:
    // The quest's name, or its identifier when it has none.
    static std::string name(std::string_view id);
    // "Hadiah: " and the parts (XP, gold, a skill, the items), or "Hadiah: " alone.
    static std::string reward(const Inventory& inv, std::string_view id);
    // "Kalahkan %s x%d", "Buat %s x%d" or "Bawa %s x%d".
    static std::string objective(const engine::Json& objective);
    static std::string progress(const ObjectiveProgress& p);
    // Why a quest not taken cannot be taken: a level range, a level, or an earlier quest.
    static std::string refusal(const Inventory& inv, std::string_view id);
};

}  // namespace tavri
