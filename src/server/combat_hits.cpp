// Server combat: a player's hits on monsters and the kill reward.
#include <algorithm>
#include <cmath>

#include "core/items.hpp"
#include "core/monster_scale.hpp"
#include "core/premium.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "server/action_checks.hpp"
#include "server/combat.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"
#include "server/validator.hpp"

namespace tavri {

using engine::Json;

namespace {


int64_t whole_of(double v) { return std::isfinite(v) ? static_cast<int64_t>(std::trunc(v)) : 0; }

}  // namespace

// Of several pending skills only the strongest multiplier counts; they are not multiplied
// together. With atk 100, no buff, wmax 20, a multiplier of 1.5 and charge 10 the cap is (115 +
// 30) * 1.5 + 10 + 5 = 232.5.
double Combat::pve_cap(const CombatState& cs, double now) {
    double m = 1.0;
    for (const auto& [id, p] : cs.pending) m = std::max(m, p.dmg);
    const double a = cs.atk * buff_mult(cs, "atk", now);
    return (a * 1.15 + cs.wmax * 1.5) * m + cs.charge + 5;
}

// The client's number is only a claim: the server decides whether the hit counts, works out its
// own cap and deals the smaller value. A hit refused by any check leaves mana, pending skills,
// charge and the hit time untouched.
void Combat::player_hit(int peer, int64_t mon_id, double claim, const Json& splash) {
    PlayerSession* s = fighter(peer);
    ServerWorld* w = core_.server_world();
    if (!s || !w || !s->avatar.in_world || s->cs->dead) return;
    const auto target = w->server_monster(mon_id);
    if (!target || target->dead) return;
    if (w->is_safe(s->avatar.tile)) return;
    CombatState& cs = *s->cs;
    const int64_t dist = chebyshev(s->avatar.tile, target->net.tile);
    // One tile of slack covers movement between client and server: with range 1 a distance of 2 is
    // accepted and 3 is logged and refused.
    if (dist > cs.range + 1) {
        core_.log_cheat(peer, engine::format("pukul monster dari jarak %d (%s -> %s)",
                                             {dist, ActionChecks::tile_text(s->avatar.tile),
                                              ActionChecks::tile_text(target->net.tile)}));
        return;
    }
    const double now = core_.nowf();
    // With a weapon interval of 1.0 s, a hit less than 0.7 s after the last accepted one is
    // dropped without a log entry.
    if (now - cs.hit_t < HIT_PACE * cs.speed) return;
    if (cs.wmana > 0) {
        if (cs.mp < cs.wmana) return;
        cs.mp -= cs.wmana;
    }
    cs.hit_t = now;
    // The cap must be taken before the loop and the reset below, which use up the pending skills
    // and the charge it is built from.
    const double cap = pve_cap(cs, now);
    double radius = 0;
    // Every pending skill loses one hit, even one whose multiplier was not the strongest, and the
    // widest radius among them is used for the splash. A skill with `left` 1 still counts for this
    // hit and is then erased.
    for (auto it = cs.pending.begin(); it != cs.pending.end();) {
        radius = std::max(radius, it->second.radius);
        if (--it->second.left <= 0) it = cs.pending.erase(it);
        else ++it;
    }
    cs.charge = 0;

    // A claim that is not a number deals the least a hit deals.
    const double claimed = std::isfinite(claim) ? claim : 0.0;
    const double def = engine::json_num(*target->def, "def", 0);
    // Defence lowers the limit, not the claim: a cap of 232.5 rounds to 233, and def 40 leaves
    // 193. A claim of 150 is dealt as it is, one of 200 becomes 193, and the result is at least 1.
    const double limit = std::max(1.0, static_cast<double>(round_half_away(cap)) - def);
    const double dmg = std::max(1.0, std::min(claimed, limit));
    // The log compares with the cap before defence, so a claim of 200 in that example is cut
    // without being reported, while 250 is reported.
    if (!std::isfinite(claim) || claimed > cap + 1)
        core_.log_cheat(peer, engine::format("damage monster %d dipotong ke batas %d", {whole_of(claim), whole_of(cap)}));
    apply_monster_damage(*target, dmg, peer);

    if (radius <= 0 || !splash.is_array()) return;
    int hit = 0;
    // A malformed entry, or reaching SPLASH_HITS, ends the splash. The main target and monsters
    // that are gone, dead or too far are passed over and do not use up one of the hits. Distance
    // is measured from the main target, not from the player.
    for (const Json& e : splash) {
        if (hit >= SPLASH_HITS || !e.is_array() || e.size() < 2 || !e[0].is_number_integer() || !e[1].is_number())
            break;
        const int64_t id = e[0].get<int64_t>();
        if (id == mon_id) continue;
        const auto other = w->server_monster(id);
        if (!other || other->dead || static_cast<double>(chebyshev(other->net.tile, target->net.tile)) > radius) continue;
        const double c = e[1].get<double>();
        // With a cap of 200 a splash hit deals at most 120, and a claim that is not finite deals
        // 1.
        apply_monster_damage(*other, std::max(1.0, std::min(std::isfinite(c) ? c : 0.0, SPLASH_SHARE * cap)), peer);
        ++hit;
    }
}

// `m` is still read after hit_monster, so the caller must pass a monster that stays valid when the
// world removes its own.
void Combat::apply_monster_damage(const ServerMonster& m, double dmg, int peer) {
    ServerWorld* w = core_.server_world();
    if (!w) return;
    w->hit_monster(m.net.id, peer, dmg);
    // The monster may be gone from the world now; its news carries the hit points after it.
    NetMonster after = m.net;
    // The world's own value is preferred; for a monster that is gone it is worked out from `m`, so
    // 30 hit points hit for 50 are reported as 0.
    if (auto now = w->server_monster(m.net.id)) after = now->net;
    else after.hp = std::max(0.0, m.net.hp - dmg);
    link_.mon_hp_news(after, peer, dmg);
}

// Gold is booked to the session's earnings and loot is laid on the monster's tile. Experience is
// only reported to the client here.
void Combat::reward(const ServerMonster& m, int peer) {
    PlayerSession* s = core_.find_session(peer);
    ServerWorld* w = core_.server_world();
    if (!s || !w) return;
    const Json& def = *m.def;
    const Items& items = Items::instance();

    int64_t gold = 0;
    const Json& range = engine::json_array(def, "gold");
    if (range.size() >= 2) {
        const int64_t lo = engine::to_int(range[0], 0), hi = engine::to_int(range[1], 0);
        // A range with its ends reversed pays the lower bound as written: 10 and 4 give 10. The
        // premium bonus is applied before rounding, so fractions of it are not lost early.
        double g = static_cast<double>(rng.randi_range(lo, std::max(lo, hi)));
        if (s->account.premium_until > core_.now())
            g *= engine::json_num(engine::json_object(Premium::cfg(), "bonus"), "gold", 1.0);
        gold = std::max<int64_t>(0, round_half_away(g));
    }
    // The character must stay savable: gold beyond what a save may hold stays with the monster.
    const int64_t held = sat_add(engine::json_int(s->character.save, "gold", 0), s->saves.earn_gold);
    const int64_t room = std::max<int64_t>(0, Validator::GOLD_MAX - held);
    if (gold > room) {
        link_.notice(peer, engine::format("Emasmu sudah penuh (batas %d); %d emas tidak diambil.",
                                          {Validator::GOLD_MAX, gold - room}));
        gold = room;
    }

    const int64_t level = MonsterScale::level_of(def);
    Json got = Json::array();
    auto drop = [&](int64_t id) {
        w->drop_loot(m.net.tile, items.roll_quality(id, rng.randf()));
        got.push_back(items.item_name(id));
    };
    for (const Json& l : engine::json_array(def, "loot")) {
        // Each loot line rolls on its own, so one kill may drop several items or none. A chance of
        // 0.25 drops on a roll up to 0.25.
        if (rng.randf() > engine::json_num(l, "chance", 0)) continue;
        const int64_t id = MonsterScale::loot_item(engine::json_int(l, "item", 0), level);
        if (id > 0) drop(id);
    }
    for (int64_t id : w->rare_drops(m.net.tile, level)) {
        drop(id);
        engine::log_print("[langka] " + s->character.name + " mendapat " + items.item_name(id) + " dari " +
                          engine::json_str(def, "name", m.net.mid));
    }
    // Only the gold left after the limit is booked, the same amount the client is told, and the
    // next kill counts it as held.
    s->saves.earn_gold = sat_add(s->saves.earn_gold, gold);
    link_.send(peer, "_cl_reward",
               Json::array({m.net.mid, engine::json_int(def, "xp", 0), gold, got, Json::array({m.net.tile.x, m.net.tile.y}),
                            engine::json_bool(def, "animal", false)}));
}

}  // namespace tavri
