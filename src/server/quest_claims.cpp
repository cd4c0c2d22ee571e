#include "server/quest_claims.hpp"

#include "core/quests.hpp"
#include "core/saturating.hpp"
#include "server/claimed_quests.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/validator.hpp"

namespace tavri {

using engine::Json;

bool QuestClaims::settled(const PlayerSession& s, const std::string& id) {
    if (s.character.q_claimed.contains(id)) return true;
    const Json& entry = engine::json_object(engine::json_object(s.character.save, "quests"), id);
    return engine::json_str(entry, "s", "") == "done";
}

std::string QuestClaims::refusal(RuleContext& core, int peer, PlayerSession& s, const std::string& id) {
    const Json& q = Quests::quest(id);
    if (q.empty()) return "Quest tidak dikenal.";
    if (settled(s, id)) {
        core.log_cheat(peer, "QUEST: klaim ulang " + id);
        return "Hadiah quest ini sudah diambil.";
    }
    const QuestStanding who{engine::json_int(s.character.save, "level", 1), s.character.vocation,
                            [&s](std::string_view quest_id) { return settled(s, std::string(quest_id)); }};
    switch (Quests::bar(who, id)) {
    case QuestBar::none: break;
    case QuestBar::unknown: return "Quest tidak dikenal.";
    case QuestBar::earlier_quest: return "Selesaikan quest sebelumnya dulu.";
    case QuestBar::level: return "Level belum cukup.";
    case QuestBar::vocation: return "Quest ini untuk vocation lain.";
    }
    if (!Quests::givers_open(who, id)) return "Selesaikan dulu quest NPC sebelumnya.";
    // Gold beyond what a save may hold would leave the character unable to save again.
    const int64_t gold = engine::json_int(engine::json_object(q, "reward"), "gold", 0);
    const int64_t held = sat_add(engine::json_int(s.character.save, "gold", 0), s.saves.earn_gold);
    if (gold > 0 && sat_add(held, gold) > Validator::GOLD_MAX)
        return "Emasmu sudah terlalu banyak untuk menerima hadiah ini. Belanjakan atau simpan dulu sebagian.";
    return {};
}

Json QuestClaims::claim(RuleContext& core, int peer, const std::string& id) {
    PlayerSession* s = core.find_session(peer);
    if (!s || s->character.name.empty()) return {{"ok", false}, {"msg", "Belum masuk."}};
    if (const std::string why = refusal(core, peer, *s, id); !why.empty()) return {{"ok", false}, {"msg", why}};
    const int64_t gold = engine::json_int(engine::json_object(Quests::quest(id), "reward"), "gold", 0);
    // The reward arrives with the client's next save; the check lets exactly this much in.
    const int64_t gold_before = s->saves.earn_gold;
    const auto pick_before = s->saves.pick;
    if (gold > 0) s->saves.earn_gold = sat_add(s->saves.earn_gold, gold);
    for (const auto& [item, count] : Quests::reward_items(id, s->character.vocation))
        if (count > 0) s->saves.pick[item] = sat_add(s->saves.pick[item], count);
    // The claim and its reward are on file together: a crash right after neither lets it
    // be claimed again nor loses what it paid.
    if (!ClaimedQuests::record(core, *s, id)) {
        s->saves.earn_gold = gold_before;
        s->saves.pick = pick_before;
        return {{"ok", false}, {"msg", "Gagal menyimpan data. Coba lagi nanti."}};
    }
    // A save made before the client took the reward would use up its credit without it.
    ++s->saves.rev;
    return {{"ok", true}, {"msg", ""}, {"rev", s->saves.rev}};
}

}  // namespace tavri
