/*
 * Runs the players' side of fighting on the server: refresh_stats turns the inventory and save
 * into a CombatState, hurt takes damage from it, and tick regenerates it and tells the client. A
 * fatal hurt calls die, which only books a time in revive_at_; a later tick finds it due and calls
 * revive. Dead players neither regenerate nor take damage in between. Sessions without a
 * CombatState are passed over throughout.
 */
#include "server/combat.hpp"

#include <algorithm>
#include <cmath>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/saturating.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/log.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"

namespace tavri {

using engine::Json;

// The lambda holds this object's address and draws from its rng, so a copied or moved Combat would
// still roll on the old one. A raw hit of 50 comes out between 40 and 60.
Combat::Combat(RuleContext& core, ServerLink& link, const Validator& val)
    : rng(engine::global_rng().next_u64()), core_(core), link_(link), val_(val) {
    spread = [this] { return rng.randf_range(0.8, 1.2); };
}

// A non-null result also promises that cs is set, which is why callers use s->cs without another
// check.
PlayerSession* Combat::fighter(int peer) {
    PlayerSession* s = core_.find_session(peer);
    return s && s->cs ? s : nullptr;
}

// Buffs on the same stat multiply: 1.5 and 1.2 give 1.8, and with none the result is 1. Expired
// ones are skipped here, not removed.
double Combat::buff_mult(const CombatState& cs, std::string_view stat, double now) {
    double m = 1.0;
    for (const auto& [id, b] : cs.buffs) {
        if (b.until <= now) continue;
        if (auto it = b.stats.find(std::string(stat)); it != b.stats.end()) m *= it->second;
    }
    return m;
}

// Adds up the upper end of each damage range of the weapon: ranges [3, 7] and [1, 4] give 11. Bare
// hands give 0.
double Combat::weapon_max(const Inventory& inv) {
    auto it = inv.equip.find("weapon");
    if (it == inv.equip.end()) return 0.0;
    const Json& dmg = engine::json_object(Items::instance().get_item(it->second), "dmg");
    double sum = 0.0;
    for (auto d = dmg.begin(); d != dmg.end(); ++d)
        if (d->is_array() && d->size() >= 2) sum += engine::to_num((*d)[1], 0.0);
    return sum;
}

void Combat::refresh_stats(PlayerSession& s, bool keep_hp) {
    if (!s.character.state) return;
    const Inventory& inv = *s.character.state;

    const bool fresh = !s.cs.has_value();
    // Starts from the present state, so buffs, shields and timers outlive a change of equipment;
    // only the numbers derived below are replaced.
    CombatState cs = fresh ? CombatState() : *s.cs;
    const double old_max = fresh ? 0.0 : cs.hp_max;
    const int64_t old_level = cs.level;

    cs.hp_max = inv.hp_max();
    cs.mp_max = inv.mp_max();
    cs.hp_regen = VocationData::voc_num(s.character.vocation, "hp_regen", 0.004);
    cs.mp_regen = VocationData::voc_num(s.character.vocation, "mp_regen", 0.004);
    cs.def = static_cast<double>(inv.def_());
    cs.res.clear();
    for (auto el : Inventory::ELEMS) cs.res[std::string(el)] = inv.resist(el);
    cs.atk = static_cast<double>(inv.attack_power());
    cs.wmax = weapon_max(inv);
    cs.wmana = static_cast<double>(inv.weapon_mana());
    cs.speed = inv.weapon_speed();
    cs.range = inv.attack_range();
    cs.skills.clear();
    for (const auto& [id, rank] : inv.skills) cs.skills[id] = rank;

    const int64_t level = engine::json_int(s.character.save, "level", 1);
    // Health comes from the save on the first call or when keep_hp is false. It is held to at
    // least 1, so a character saved at 0 does not enter with none.
    if (!keep_hp || !cs.has_hp) {
        cs.hp = std::clamp(engine::json_num(s.character.save, "hp", cs.hp_max), 1.0, std::max(1.0, cs.hp_max));
        cs.mp = std::clamp(engine::json_num(s.character.save, "mp", cs.mp_max), 0.0, std::max(0.0, cs.mp_max));
        // A level gained that also raises the maximum refills both bars. Better equipment alone
        // raises hp_max without healing.
        cs.has_hp = true;
    } else if (cs.hp_max > old_max && old_max > 0 && level > old_level) {
        cs.hp = cs.hp_max;
        cs.mp = cs.mp_max;
    }
    // Taking off equipment can lower a maximum below the present value.
    cs.hp = std::min(cs.hp, cs.hp_max);
    cs.mp = std::min(cs.mp, cs.mp_max);
    cs.level = level;
    s.cs = std::move(cs);
}

}  // namespace tavri

namespace tavri {

// Remembers what was sent, because tick compares against it to decide whether the client needs
// news.
void Combat::send_stat(int peer, CombatState& cs) {
    cs.sent_hp = cs.hp;
    cs.sent_mp = cs.mp;
    link_.send(peer, "_cl_stat", Json::array({cs.hp, cs.mp, cs.hp_max, cs.mp_max}));
    link_.vitals_news(peer, std::max(cs.hp, 0.0), cs.mp, cs.hp_max, cs.mp_max);
}

void Combat::tick(double elapsed) {
    const double now = core_.nowf();
    for (auto& [peer, s] : core_.all_sessions()) {
        if (!s.avatar.in_world || !s.cs || s.cs->dead) continue;
        CombatState& cs = *s.cs;
        // The regeneration rates are fractions of the maximum: with hp_max 200 and a rate of
        // 0.004, an elapsed of 1 gives back 0.8.
        cs.mp = std::min(cs.mp_max, cs.mp + elapsed * cs.mp_max * cs.mp_regen);
        cs.hp = std::min(cs.hp_max, cs.hp + elapsed * cs.hp_max * cs.hp_regen);
        if (now - cs.sync_t < SYNC_EVERY) continue;
        // Changes smaller than 1 wait and add up, since sent_hp and sent_mp move only when
        // something is sent. FULL_EVERY forces a message even when nothing changed.
        if (std::abs(cs.hp - cs.sent_hp) >= 1 || std::abs(cs.mp - cs.sent_mp) >= 1 || now - cs.full_t >= FULL_EVERY) {
            cs.full_t = now;
            send_stat(peer, cs);
        }
        cs.sync_t = now;
    }
    // Revivals due now stand at half, regenerating from the next run.
    for (auto it = revive_at_.begin(); it != revive_at_.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        const int peer = it->first;
        // Erased before revive is called, with the iterator already moved on. If the player has
        // left by then, revive does nothing and the entry is gone all the same.
        it = revive_at_.erase(it);
        revive(peer);
    }
}

double Combat::hurt(int victim, double raw, std::string_view elem, std::string_view kind, int64_t source,
                    std::string_view killer) {
    PlayerSession* s = fighter(victim);
    if (!s || s->cs->dead) return 0;
    CombatState& cs = *s->cs;
    const double now = core_.nowf();
    auto whole = [](double v) { return static_cast<double>(round_half_away(v)); };

    // Defence comes first, then resistance, then the "taken" buffs, each rounded and held to at
    // least 1. With raw 50, a spread of 1, defence 10 under a 1.5 buff, 20 percent resistance and
    // a taken factor of 1.25: 50 - 15 = 35, then 28, then 35.
    double d = std::max(1.0, whole(raw * spread()) - cs.def * buff_mult(cs, "def", now));
    auto res = cs.res.find(std::string(elem));
    d = std::max(1.0, whole(d * (1 - (res != cs.res.end() ? res->second : 0.0) / 100)));
    d = std::max(1.0, whole(d * buff_mult(cs, "taken", now)));
    // Each entry works on every hit and loses one use by it, so one with left 1 still softens this
    // hit before it is erased.
    for (auto it = cs.reduce.begin(); it != cs.reduce.end();) {
        d = std::max(1.0, whole(d * (1 - it->second.pct / 100)));
        if (--it->second.left <= 0) it = cs.reduce.erase(it);
        else ++it;
    }
    // Unlike the steps above, the shield may bring the damage down to 0; what it absorbs is gone
    // from shield_hp.
    if (cs.shield_hp > 0 && cs.shield_until > now) {
        const double absorbed = std::min(cs.shield_hp, d);
        cs.shield_hp -= absorbed;
        d -= absorbed;
    }
    // Mana pays ratio points for each point of damage. At ratio 2, a hit of 30 costs 60 mana; with
    // only 40 left it stops 20, and 10 goes through to health. The floor of 0.1 keeps the division
    // below away from zero.
    if (d > 0 && cs.ms_until > now && cs.mp > 0) {
        const double ratio = std::max(cs.ms_ratio, 0.1);
        if (cs.mp >= d * ratio) {
            cs.mp -= d * ratio;
            d = 0;
        } else {
            d -= cs.mp / ratio;
            cs.mp = 0;
        }
    }
    d = std::max(d, 0.0);
    cs.hp -= d;
    const bool died = cs.hp <= 0;
    // Sent before die runs, so the client learns of the hit and the death in one message. Health
    // below zero is sent as 0.
    link_.send(victim, "_cl_hurt",
               Json::array({d, std::string(kind), source, std::string(elem), std::max(cs.hp, 0.0), cs.mp, died,
                            std::string(killer)}));
    // The hurt message already carried these values, so the next tick need not repeat them.
    cs.sent_hp = cs.hp;
    cs.sent_mp = cs.mp;
    link_.vitals_news(victim, std::max(cs.hp, 0.0), cs.mp, cs.hp_max, cs.mp_max);
    if (died) die(victim, killer);
    return d;
}

void Combat::die(int peer, std::string_view killer) {
    PlayerSession* s = fighter(peer);
    if (!s) return;
    CombatState& cs = *s->cs;
    // From here hurt and tick skip this player until revive clears the flag, so a second blow
    // cannot book another revival.
    cs.dead = true;
    cs.hp = 0;
    cs.buffs.clear();
    cs.reduce.clear();
    cs.pending.clear();
    cs.charge = 0;
    cs.shield_until = 0;
    cs.ms_until = 0;
    engine::log_print("[mati] " + s->character.name + (killer.empty() ? "" : " dibunuh " + std::string(killer)));
    revive_at_[peer] = core_.nowf() + REVIVE_AFTER;
}

void Combat::revive(int peer) {
    PlayerSession* s = fighter(peer);
    if (!s || !s->cs->dead) return;
    CombatState& cs = *s->cs;
    cs.hp = cs.hp_max / 2;
    cs.mp = cs.mp_max / 2;
    cs.dead = false;
    // The jump to the start tile that follows passes the teleport pause.
    s->watch.tp_t = 0;
    send_stat(peer, cs);
}

void Combat::monster_attack(const ServerMonster& m, int peer) {
    PlayerSession* s = fighter(peer);
    if (!s || s->cs->dead) return;
    // The attack is announced before the damage it does, and even when the hit is fully absorbed.
    link_.mon_attack_news(m.net, s->avatar.tile);
    hurt(peer, engine::json_num(*m.def, "atk", 0), engine::json_str(*m.def, "elem", "hit"), "mon", m.net.id);
}

}  // namespace tavri
