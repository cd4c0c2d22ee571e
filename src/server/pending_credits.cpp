/*
 * Writes what a character is owed as JSON, reads it back, and settles it against the character's
 * save. `pay_owed` rebuilds an inventory from the save, adds the gold and items that fit, marks
 * claimed quests done, and stores the remainder as the new debt in a copy of the record. That copy
 * replaces the caller's record only after it was written, so payment and debt change together.
 */
#include "server/pending_credits.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "core/quests.hpp"
#include "server/claimed_quests.hpp"
#include "server/rule_context.hpp"
#include "server/session_state.hpp"
#include "server/validator.hpp"

namespace tavri {

using engine::Json;

Json PendingCredits::of(int64_t gold, const std::map<int64_t, int64_t>& items) {
    Json list = Json::object();
    for (const auto& [id, n] : items)
        if (n > 0) list[std::to_string(id)] = n;
    return Json{{"gold", std::max<int64_t>(gold, 0)}, {"items", std::move(list)}};
}

void PendingCredits::read(const Json& rec, int64_t& gold, std::map<int64_t, int64_t>& items) {
    gold = 0;
    items.clear();
    const Json& c = engine::json_object(rec, KEY);
    if (auto g = c.find("gold"); g != c.end() && g->is_number_integer())
        gold = std::clamp<int64_t>(g->get<int64_t>(), 0, Validator::GOLD_MAX);
    const Json& list = engine::json_object(c, "items");
    for (auto it = list.begin(); it != list.end(); ++it) {
        int64_t id = 0;
        const std::string& key = it.key();
        auto r = std::from_chars(key.data(), key.data() + key.size(), id);
        // The whole key must be a positive decimal number: "12" passes, while "12x" (parsing stops
        // at the x), "0" and "-3" are skipped.
        if (r.ec != std::errc() || r.ptr != key.data() + key.size() || id <= 0 || !it->is_number_integer()) continue;
        if (const int64_t n = it->get<int64_t>(); n > 0) items[id] = n;
    }
}

bool PendingCredits::pay_owed(RuleContext& core, Json& rec) {
    int64_t gold = 0;
    std::map<int64_t, int64_t> items;
    read(rec, gold, items);
    const std::unique_ptr<Inventory> inv = SessionState::make(
        Json{{"name", engine::json_str(rec, "name", "")}, {"vocation", engine::json_str(rec, "vocation", "warrior")}},
        engine::json_object(rec, "save"));
    bool changed = false;
    // The room below the cap limits the payment: with room for 30 and 50 owed, 30 is paid and 20
    // stays owed. A save above the cap gives negative room and is paid 0.
    const int64_t paid = std::clamp<int64_t>(Validator::GOLD_MAX - inv->gold, 0, gold);
    inv->gold += paid;
    gold -= paid;
    changed = paid > 0;
    for (auto it = items.begin(); it != items.end();) {
        const int64_t left = inv->add_item(it->first, it->second);
        changed = changed || left < it->second;
        if (left > 0) {
            it->second = left;
            ++it;
        } else {
            it = items.erase(it);
        }
    }
    for (const std::string& id : ClaimedQuests::read(rec)) {
        // Unknown quests and those already done don't count as a change, so they cause no write by
        // themselves.
        if (Quests::quest(id).empty() || inv->quests[id].s == "done") continue;
        inv->quests[id].s = "done";
        changed = true;
    }
    if (!changed) return true;
    Json paid_rec = rec;
    paid_rec["save"] = inv->to_dict();
    paid_rec[KEY] = of(gold, items);
    paid_rec["updated"] = core.now();
    if (!core.save_char(paid_rec)) return false;
    rec = std::move(paid_rec);
    return true;
}

}  // namespace tavri
