// Server combat: skills and potions of a player.
#include <algorithm>

#include "core/items.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"
#include "server/combat.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"
#include "server/validator.hpp"

namespace tavri {

using engine::Json;

// A refusal returns before any combat state changes; the effect comes first, then the mana cost
// and the cooldown. A skill missing from the save or from the skill data is logged as cheating,
// while one cast too early is dropped silently.
void Combat::use_skill(int peer, std::string_view sid) {
    PlayerSession* s = fighter(peer);
    if (!s || s->cs->dead) return;
    CombatState& cs = *s->cs;
    const std::string id(sid);
    const auto rank_it = cs.skills.find(id);
    const int64_t rank = rank_it != cs.skills.end() ? rank_it->second : 0;
    if (rank <= 0 || !VocationData::has_skill(id)) {
        core_.log_cheat(peer, "memakai skill yang tidak dimiliki: " + id);
        return;
    }
    const double now = core_.nowf();
    // A cast may come up to 0.3 s early: with a cooldown ending at 100.0, one at 99.8 passes and
    // one at 99.6 is dropped.
    if (auto cd = cs.cd.find(id); cd != cs.cd.end() && cd->second > now + 0.3) return;
    const Json& sk = VocationData::skill(id);
    const int r = static_cast<int>(std::min<int64_t>(rank, VocationData::MAX_RANK));
    // The game's own rule: without the mana the skill does nothing, and the client is
    // shown its true mana again.
    if (!VocationData::mana_refusal(id, r, cs.mp).empty()) {
        send_stat(peer, cs);
        return;
    }
    const double v = VocationData::val(id, r);
    const std::string kind = engine::json_str(sk, "kind", "");
    if (kind == "next_attacks") {
        CombatState::Pending p;
        p.left = engine::json_int(sk, "count", 3);
        p.radius = engine::json_num(sk, "radius", 0);
        // With a radius the multiplier stays 1 and the gain is the splash; without one, a v of 50
        // gives 1.5. player_hit counts `left` down on each hit it accepts.
        p.dmg = p.radius > 0 ? 1.0 : 1 + v / 100;
        cs.pending[id] = p;
    } else if (kind == "buff") {
        const std::string stat = engine::json_str(sk, "stat", "atk");
        CombatState::Buff b;
        // v is a percentage: 20 gives 1.2 for atk but 0.8 for any other stat.
        b.stats[stat] = stat == "atk" ? 1 + v / 100 : 1 - v / 100;
        b.until = now + engine::json_num(sk, "duration", 10);
        // Casting again replaces this skill's running buff, so its time restarts and it does not
        // stack with itself.
        cs.buffs[id] = b;
    } else if (kind == "reduce_hits") {
        cs.reduce[id] = {engine::json_int(sk, "count", 5), v};
    } else if (kind == "shield") {
        cs.shield_hp = cs.hp_max * v / 100;
        cs.shield_until = now + engine::json_num(sk, "duration", 30);
    } else if (kind == "mana_shield") {
        cs.ms_ratio = std::max(v, 0.1);
        cs.ms_until = now + engine::json_num(sk, "duration", 30);
    } else if (kind == "mana_charge") {
        // All mana becomes charge, which the next accepted hit adds to its cap and then clears: 50
        // mana with a v of 2 adds 100. The cost below is then taken from an empty pool, and its
        // clamp holds mana at 0.
        cs.charge += cs.mp * v;
        cs.mp = 0;
    } else {
        // An unknown kind costs no mana and starts no cooldown.
        return;
    }
    cs.mp = std::max(0.0, cs.mp - VocationData::mana_cost(id, r));
    cs.cd[id] = now + VocationData::cooldown(id, r);
}

void Combat::use_potion(int peer, int64_t item) {
    PlayerSession* s = fighter(peer);
    if (!s || s->cs->dead) return;
    const Json& def = Items::instance().get_item(item);
    const bool buff = def.contains("buff") && def["buff"].is_object();
    if (!def.contains("heal_hp") && !def.contains("heal_mp") && !buff) return;
    CombatState& cs = *s->cs;

    // The owned count adds up all bag stacks of the item and its entry in `pick`. A stack without
    // `n` counts as one, a negative one as none.
    int64_t owned = 0;
    for (const Json& c : engine::json_array(s->character.save, "bag"))
        if (c.is_object() && c.contains("id") && c["id"].is_number_integer() && c["id"].get<int64_t>() == item)
            owned += std::max<int64_t>(0, engine::json_int(c, "n", 1));
    if (auto p = s->saves.pick.find(item); p != s->saves.pick.end()) owned += p->second;
    int64_t& drunk = cs.potions[item];
    // One bought or made since the last accepted save is not in it yet: it is taken as the
    // gain that save will not show, out of the same allowance.
    SaveAllowance::Amounts unsaved;
    unsaved.items = 1;
    unsaved.value = Validator::price(item);
    // `drunk` counts the potions already charged to the owned ones: with stacks of 2 and 1 and one
    // in `pick`, four are covered and the fifth goes to the allowance. The allowance is asked only
    // once the owned ones are used up, and a potion it pays for leaves `drunk` as it was.
    const bool saved_one = drunk < owned;
    if (!saved_one && !s->saves.allowance.take(core_.nowf(), val_.rates(), unsaved)) {
        core_.log_cheat(peer, engine::format("minum ramuan %d yang tidak dimiliki", {item}));
        send_stat(peer, cs);
        return;
    }
    if (saved_one) ++drunk;
    cs.hp = std::min(cs.hp_max, cs.hp + engine::json_num(def, "heal_hp", 0));
    cs.mp = std::min(cs.mp_max, cs.mp + engine::json_num(def, "heal_mp", 0));
    if (buff) {
        CombatState::Buff b;
        for (const auto& [stat, mult] : def["buff"].items())
            if (mult.is_number()) b.stats[stat] = mult.get<double>();
        b.until = core_.nowf() + engine::json_num(def, "buff_time", 60);
        // The key holds the item id, so a second potion of the same item renews its buff, while
        // different potions run side by side.
        cs.buffs["item_" + std::to_string(item)] = b;
    }
    send_stat(peer, cs);
}

}  // namespace tavri
