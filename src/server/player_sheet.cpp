/*
 * Builds the answer a player gets when looking up another character who is online. The name leads
 * to a peer and the peer to its session, whose last accepted save, PvP flag and look fill the
 * sheet. Guilds and KillLog add what they hold under the character's name. The session is only
 * read here, and worn items pass through the same PvpCheck::equip_of filter as the entries of the
 * kill log.
 */
#include "server/player_sheet.hpp"

#include "core/saturating.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/utf8_text.hpp"
#include "server/pvp_check.hpp"
#include "server/guilds.hpp"
#include "server/kill_log.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"

namespace tavri {

using engine::Json;

Json PlayerSheet::player_info(RuleContext& core, const Guilds& guilds, KillLog& kill_log, std::string_view raw_name) {
    const int peer = core.online_char(raw_name);
    const PlayerSession* s = peer ? core.find_session(peer) : nullptr;
    // Peer 0 means that no session was found for the name. A peer can also be logged in before
    // choosing a character; both cases get the same refusal.
    if (!s || s->character.name.empty())
        return Json{{"ok", false},
                    {"msg", engine::format("Pemain \"%s\" tidak sedang online.", {engine::utf8_prefix(raw_name, 40)})}};
    const Json& save = s->character.save;
    const Json& stats = engine::json_object(save, "stats");
    // The total over all monsters: counts of 12 and 5 give 17. An entry that is not an integer is
    // skipped, and the sum saturates instead of overflowing.
    int64_t kills = 0;
    const Json& per_monster = engine::json_object(stats, "kills");
    for (auto it = per_monster.begin(); it != per_monster.end(); ++it)
        if (it->is_number_integer()) kills = sat_add(kills, it->get<int64_t>());
    Json gather = Json::object();
    const Json& skills = engine::json_object(save, "gather");
    for (auto it = skills.begin(); it != skills.end(); ++it)
        if (it->is_object()) gather[it.key()] = engine::json_int(*it, "level", 1);
    // Guild, history and fame are looked up by the session's own spelling of the name, not by the
    // text the asker typed.
    Json info{{"name", s->character.name},
              {"level", engine::json_int(save, "level", 1)},
              {"vocation", s->character.vocation.empty() ? std::string("warrior") : s->character.vocation},
              {"guild", guilds.guild_name_of(s->character.name)},
              {"pk", engine::json_int(stats, "pk", 0)},
              {"deaths_pvp", engine::json_int(stats, "pd", 0)},
              {"kills", kills},
              {"gather", std::move(gather)},
              {"farm_xp", engine::json_int(save, "farm_xp", 0)},
              {"pvp", s->pvp.on},
              {"equip", PvpCheck::equip_of(save)},
              {"look", s->avatar.look.is_object() ? s->avatar.look : Json::object()},
              {"history", kill_log.history(s->character.name)},
              {"fame", kill_log.fame_of(s->character.name)}};
    return Json{{"ok", true}, {"msg", ""}, {"info", std::move(info)}};
}

}  // namespace tavri
