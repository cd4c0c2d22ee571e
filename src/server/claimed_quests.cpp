/*
 * Pays a quest claim into the character file first and into the session second, so a failed commit
 * leaves the session's claims as they were.
 */
#include "server/claimed_quests.hpp"

#include "core/quests.hpp"
#include "server/file_step.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"

namespace tavri {

using engine::Json;

std::set<std::string> ClaimedQuests::read(const Json& rec) {
    std::set<std::string> out;
    for (const Json& id : engine::json_array(rec, KEY))
        if (id.is_string()) out.insert(id.get<std::string>());
    return out;
}

bool ClaimedQuests::record(RuleContext& core, PlayerSession& s, const std::string& id) {
    // The claim, the reward it credits and the save that reward adds to, in one write.
    Json rec = core.char_record_with(s, s.character.save, nullptr);
    if (rec.empty()) return false;
    if (!engine::json_bool(Quests::quest(id), "repeatable", false)) {
        // Built from the record through read(), so the list written back is free of duplicates and
        // of entries that are not strings.
        std::set<std::string> ids = read(rec);
        ids.insert(id);
        rec[KEY] = Json(ids);
    }
    FileStep step("quest.claim");
    step.write(core.char_path(s.character.name), engine::dump_compact(rec));
    if (!core.commit(step)) return false;
    // The record just written held the session's current save, so nothing is left to write.
    s.disk.dirty = false;
    s.disk.t = core.nowf();
    s.character.q_claimed.insert(id);
    return true;
}

}  // namespace tavri
