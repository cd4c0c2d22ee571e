/*
 * Decides whether one player's claimed hit on another counts and carries out what follows from it.
 * PvpCheck::check goes through the refusals first, then limits the claimed damage, deals it
 * through `hurt` and reads the outcome back from the victim's combat state. A kill is announced,
 * logged with both characters' gear and looks, and added to both saves. Session pointers do not
 * outlive the call to `hurt`, so they are fetched again after it. The static helpers work on JSON
 * alone, which lets the player sheet share one of them.
 */
#include "server/pvp_check.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/items.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "server/action_checks.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"
#include "server/server_world.hpp"

namespace tavri {

using engine::Json;

namespace {


Json tile_json(Tile t) { return Json::array({t.x, t.y}); }

// The session's vocation wins; the save is asked only when that is empty, with "warrior" as the
// last resort.
std::string vocation_of(const PlayerSession& s) {
    if (!s.character.vocation.empty()) return s.character.vocation;
    return engine::json_str(s.character.save, "vocation", "warrior");
}

}  // namespace

// The name comes from the attacker's data, so one that is not in the item table becomes "hit"
// before it reaches combat or the victim.
std::string PvpCheck::element(const Json& data) {
    const std::string e = engine::json_str(data, "elem", "hit");
    return std::find(Items::ELEMENTS.begin(), Items::ELEMENTS.end(), e) != Items::ELEMENTS.end() ? e : "hit";
}

// The result holds nothing but integers above 0 under real slots, so callers can read its values
// without checking types again.
Json PvpCheck::equip_of(const Json& save) {
    Json out = Json::object();
    const Json& eq = engine::json_object(save, "equip");
    for (auto it = eq.begin(); it != eq.end(); ++it) {
        if (!Items::is_slot(it.key()) || !it->is_number_integer()) continue;
        if (const int64_t id = it->get<int64_t>(); id > 0) out[it.key()] = id;
    }
    return out;
}

// A tenth of the worn items' total price, rounded down, plus 100 per level: items worth 2505 on a
// level 12 victim give 250 + 1200 = 1450. A save without a level counts as level 1.
int64_t PvpCheck::fame_of_victim(const Json& save) {
    int64_t worn = 0;
    const Json eq = equip_of(save);
    for (auto it = eq.begin(); it != eq.end(); ++it) worn = sat_add(worn, Items::instance().price(it->get<int64_t>()));
    return sat_add(worn / 10, sat_mul(100, engine::json_int(save, "level", 1)));
}

// Every refusal returns an empty object, which drops the event. The refusals come before any
// change to either session, so a refused hit leaves no combat time or damage behind.
Json PvpCheck::check(int from, int to, std::string_view kind, const Json& data) {
    const Json drop = Json::object();
    PlayerSession* a = core_.find_session(from);
    if (!a || !a->avatar.in_world) return drop;
    if (kind != "hit") return drop;  // results and kills come only from the server
    // A hit on oneself leaves the victim null and is dropped by the next check.
    PlayerSession* v = from == to ? nullptr : core_.find_session(to);
    ServerWorld* world = core_.server_world();
    if (!v || !v->avatar.in_world || !world || a->avatar.tile.is_none() || v->avatar.tile.is_none()) return drop;
    const double t = core_.nowf();
    // hit_t 0: no hit yet.
    if (a->pvp.hit_t > 0 && t - a->pvp.hit_t < core_.n("pvp_min_interval", 0.45)) return drop;
    // One tile of slack is given beyond the attacker's range: with range 1 a distance of 2 passes,
    // and 3 is dropped with a strike.
    if (chebyshev(a->avatar.tile, v->avatar.tile) > a->pvp.range + 1) {
        core_.strike(from, engine::format("serang PvP dari jarak %s -> %s", {ActionChecks::tile_text(a->avatar.tile),
                                                                             ActionChecks::tile_text(v->avatar.tile)}));
        return drop;
    }
    // The world answers with a reason for refusing, so an empty text means the pair may fight.
    if (!world->pvp_refusal(a->avatar.tile, v->avatar.tile, a->pvp.on, v->pvp.on).empty()) return drop;
    // Set only after the refusals, so a dropped hit does not delay the next one. With an interval
    // of 0.45, hits at 10.0, 10.3 and 10.5 are accepted, dropped and accepted, the last being
    // measured from 10.0.
    a->pvp.hit_t = t;

    // A non-finite claim reads as 0.
    double raw = engine::json_num(data, "raw", 0);
    // Too high a claim is logged and cut, not dropped: 80 against a cap of 50 goes on as 50.
    if (raw > a->pvp.raw_cap) {
        core_.log_cheat(from, engine::format("damage PvP %d dipotong ke batas %d",
                                             {trunc_to_i64(raw), trunc_to_i64(a->pvp.raw_cap)}));
        raw = a->pvp.raw_cap;
    }
    // A negative claim becomes 0, so it cannot reach combat as negative damage.
    raw = std::max(raw, 0.0);
    a->pvp.last_combat = v->pvp.last_combat = core_.now();
    const std::string elem = element(data);

    // Without a living combat state or a `hurt` callback no damage is dealt here, yet the hit data
    // is still returned for forwarding.
    if (v->cs && !v->cs->dead && hurt) {
        // The lower zone number of the two tiles, taken before the damage is dealt; the kill
        // notice and the log both use this value.
        const int zone = std::min(world->zone_at(a->avatar.tile), world->zone_at(v->avatar.tile));
        const double dealt = hurt(to, raw, elem, from, a->character.name);
        // Combat may have ended sessions (a kick); look them up again.
        a = core_.find_session(from);
        v = core_.find_session(to);
        if (!a || !v || !v->cs) return drop;
        // The victim was alive before `hurt`, so being dead now marks a fresh death, and it is
        // counted once.
        const bool killed = v->cs->dead;
        link_.pvp_from(from, to, "result",
                       Json{{"dmg", round_half_away(dealt)},
                            {"killed", killed},
                            {"zone", world->zone_at(v->avatar.tile)},
                            {"hp", std::max<int64_t>(0, round_half_away(v->cs->hp))},
                            {"hp_max", round_half_away(v->cs->hp_max)}});
        if (killed) {
            const Json notice{{"killer", a->character.name}, {"victim", v->character.name}, {"zone", zone}};
            for (const auto& [peer, s] : core_.all_sessions())
                if (s.avatar.in_world) link_.pvp_from(peer, to, "kill", notice);
            log_kill(*a, *v, zone, world->in_arena(v->avatar.tile));
            counted(*a, true);
            counted(*v, false);
        }
    }
    return Json{{"raw", raw},
                {"elem", elem},
                {"name", a->character.name},
                {"pvp", a->pvp.on},
                {"hp", a->cs ? round_half_away(a->cs->hp) : 0},
                {"hp_max", a->cs ? round_half_away(a->cs->hp_max) : 1},
                {"tile", tile_json(a->avatar.tile)}};
}

// The entry copies both characters' level, vocation, gear and look at this moment, so later
// changes to their saves do not alter it.
void PvpCheck::log_kill(const PlayerSession& killer, const PlayerSession& victim, int zone, bool arena) {
    const ServerWorld* world = core_.server_world();
    const std::string place = arena ? "Arena PvP" : (world ? world->zone_name(zone) : "?");
    kills.add(Json{{"t", core_.now()},
                   {"k", killer.character.name},
                   {"v", victim.character.name},
                   {"place", place},
                   {"zone", zone},
                   {"kl", engine::json_int(killer.character.save, "level", 1)},
                   {"vl", engine::json_int(victim.character.save, "level", 1)},
                   {"kv", vocation_of(killer)},
                   {"vv", vocation_of(victim)},
                   {"ke", equip_of(killer.character.save)},
                   {"ve", equip_of(victim.character.save)},
                   {"kk", killer.avatar.look.is_object() ? killer.avatar.look : Json::object()},
                   {"vk", victim.avatar.look.is_object() ? victim.avatar.look : Json::object()},
                   {"fame", fame_of_victim(victim.character.save)}});
}

// Raises "pk" for the killer or "pd" for the victim in the session's save, creating "stats" when
// it is absent or not an object.
void PvpCheck::counted(PlayerSession& s, bool kill) {
    if (!s.character.save.is_object()) return;
    Json& stats = s.character.save["stats"];
    if (!stats.is_object()) stats = Json::object();
    const char* key = kill ? "pk" : "pd";
    const int64_t n = sat_add(engine::json_int(stats, key, 0), 1);
    stats[key] = n;
    // The rules' copy of the character must stay equal to the save, so it takes the same number;
    // the dirty flag then marks the file as behind.
    if (s.character.state) (kill ? s.character.state->stats.pk : s.character.state->stats.pd) = n;
    s.disk.dirty = true;
}

}  // namespace tavri
