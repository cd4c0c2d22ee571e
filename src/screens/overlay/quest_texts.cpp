/*
 * Turns quest book entries and the character's progress into the Indonesian lines of the quest
 * window. Nothing is kept between calls, so a line is as current as the data it is given. Missing
 * fields lead to a fallback such as the identifier or "?", or to a shorter line.
 */
#include "screens/overlay/quest_texts.hpp"

#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"

namespace tavri {

std::string QuestTexts::name(std::string_view id) {
    const std::string n = engine::json_str(Quests::quest(id), "name", "");
    return n.empty() ? std::string(id) : n;
}

// Amounts of zero or less and an empty skill are left out, so xp 100 with gold 0 and nothing else
// reads "Hadiah: 100 XP". The items depend on the character's vocation.
std::string QuestTexts::reward(const Inventory& inv, std::string_view id) {
    const engine::Json& r = engine::json_object(Quests::quest(id), "reward");
    std::vector<std::string> parts;
    if (const int64_t xp = engine::json_int(r, "xp", 0); xp > 0) parts.push_back(engine::format("%d XP", {xp}));
    if (const int64_t gold = engine::json_int(r, "gold", 0); gold > 0) parts.push_back(engine::format("%d emas", {gold}));
    if (const std::string skill = engine::json_str(r, "skill", ""); !skill.empty())
        parts.push_back(engine::format("Skill %s (Rank 1)", {engine::json_str(VocationData::skill(skill), "name", skill)}));
    for (const auto& [item, count] : Quests::reward_items(id, inv.vocation))
        parts.push_back(engine::format("%s x%d", {Items::instance().item_name(item), count}));
    std::string out = "Hadiah: ";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

std::string QuestTexts::objective(const engine::Json& o) {
    const std::string type = engine::json_str(o, "type", "");
    const int64_t n = engine::json_int(o, "n", 1);
    if (type == "kill") {
        const std::string mid = engine::json_str(o, "monster", "");
        // A missing name falls back to the identifier; a missing identifier or an empty name gives
        // "?".
        const std::string monster = engine::json_str(Items::instance().get_monster(mid), "name", mid.empty() ? "?" : mid);
        return engine::format("Kalahkan %s x%d", {monster.empty() ? std::string("?") : monster, n});
    }
    if (type == "craft") return engine::format("Buat %s x%d", {Quests::craft_label(o), n});
    // Any type other than kill and craft ends here and reads as a delivery.
    return engine::format("Bawa %s x%d", {Items::instance().item_name(engine::json_int(o, "item", 0)), n});
}

std::string QuestTexts::progress(const ObjectiveProgress& p) {
    return engine::format("%s  %d/%d", {p.text, p.cur, p.need});
}

std::string QuestTexts::refusal(const Inventory& inv, std::string_view id) {
    const engine::Json& q = Quests::quest(id);
    const int64_t lv = inv.level;
    const int64_t min = engine::json_int(q, "level", 1);
    // The upper limit is tested first: at level 12 a quest for levels 1 to 10 answers with that
    // range, whatever else bars it.
    if (engine::json_has(q, "max_level") && lv > engine::json_int(q, "max_level", lv))
        return engine::format("Quest ini hanya untuk level %d-%d.", {min, engine::json_int(q, "max_level", lv)});
    if (Quests::bar(Quests::standing(inv), id) == QuestBar::level) return engine::format("Butuh level %d.", {min});
    // Reached by elimination, so the caller must already know that the quest cannot be taken.
    return "Selesaikan quest sebelumnya dulu.";
}

}  // namespace tavri
