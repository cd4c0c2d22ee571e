/*
 * Turns a press on a skill slot into an effect record. use() goes through its refusals first, and
 * none of them costs mana or starts a cooldown. apply() then writes the record into the world's
 * combat, damage or timer state or the inventory's buffs, and only when it succeeds does use()
 * charge mana, start the cooldown, send the id and show the effect.
 */
#include "world/player_skills.hpp"

#include <algorithm>

#include "core/inventory.hpp"
#include "core/sound.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"
#include "net/net.hpp"
#include "world/player_combat.hpp"
#include "world/player_damage.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr engine::Color NAME_COLOR{0.6f, 0.9f, 1.0f, 1};

}  // namespace

PlayerSkills::PlayerSkills(World& world) : world_(world) {
    // Both calls are replaceable members, and use() skips one that has been emptied.
    send_skill = [](std::string_view id) { net().send_skill(id); };
    sfx = [](int64_t id) { Sound::instance().play_sfx(id); };
}

bool PlayerSkills::use(std::string_view slot) {
    if (world_.player_dead || !world_.input_free()) return false;
    Inventory& inv = world_.inv();
    const auto eq = inv.equipped.find(std::string(slot));
    if (eq == inv.equipped.end() || eq->second.empty()) {
        world_.say(engine::format(
            "Belum ada skill %s terpasang. Buka skill lewat quest Guru Orion (depan Balai Pelatih Skill).",
            {std::string(slot == "attack" ? "serangan" : "pertahanan")}));
        return false;
    }
    const std::string id = eq->second;
    if (!VocationData::has_skill(id)) return false;
    const int rank = inv.skill_rank(id);
    if (rank <= 0) return false;
    // A skill with no entry has no cooldown running.
    if (auto cd = world_.timers.skill_cd.find(id); cd != world_.timers.skill_cd.end() && cd->second > 0) return false;
    if (const std::string why = VocationData::mana_refusal(id, rank, inv.mp); !why.empty()) {
        world_.say(why);
        return false;
    }
    const double cost = VocationData::mana_cost(id, rank);
    if (!apply(id, VocationData::val(id, rank))) return false;
    // A mana charge has already emptied the mana in apply(), so a cost of 20 would leave -20
    // without the floor at zero.
    inv.mp = std::max(0.0, inv.mp - cost);
    world_.timers.skill_cd[id] = VocationData::cooldown(id, rank);
    if (send_skill) send_skill(id);
    const Json& def = VocationData::skill(id);
    const PlayerMovement& mv = world_.movement();
    world_.play_fx(engine::json_int(def, "fx", 0), mv.tile_pos, float(engine::json_num(def, "fx_scale", 1.0)));
    world_.float_text(PlayerCombat::above_player(mv.foot_position()), engine::json_str(def, "name", id), NAME_COLOR,
                      14);
    if (sfx) sfx(USE_SFX);
    return true;
}

bool PlayerSkills::apply(const std::string& id, double v) {
    const Json& def = VocationData::skill(id);
    const std::string kind = engine::json_str(def, "kind", "");
    Inventory& inv = world_.inv();
    // With v = 40 and no radius the hit is multiplied by 1.4; with a radius it stays at 1.0 and
    // the splash is 0.4. A second use replaces what is left of the first.
    if (kind == "next_attacks") {
        // A skill with a radius hits around the target instead of harder on it.
        PlayerCombat::HitBonus b;
        b.left = int(engine::json_int(def, "count", 3));
        b.radius = int(engine::json_int(def, "radius", 0));
        b.dmg = b.radius > 0 ? 1.0 : 1 + v / 100;
        b.splash = v / 100;
        world_.combat().pending_hits[id] = b;
    } else if (kind == "buff") {
        const std::string stat = engine::json_str(def, "stat", "atk");
        // Attack grows while other stats shrink: v = 20 gives 1.2 for "atk" and 0.8 for the rest.
        const double mult = stat == "atk" ? 1 + v / 100 : 1 - v / 100;
        inv.add_buff(id, engine::json_str(def, "name", id), {{stat, mult}}, engine::json_num(def, "duration", 10));
    } else if (kind == "reduce_hits") {
        world_.damage().reduce_hits[id] = {v, int(engine::json_int(def, "count", 5))};
    } else if (kind == "shield") {
        // v is a percentage of full health: 25 with 200 health gives a shield of 50, in place of
        // what was left of an older one.
        world_.timers.shield_hp = inv.hp_max() * v / 100;
        world_.timers.shield_t = engine::json_num(def, "duration", 30);
    } else if (kind == "mana_shield") {
        // Here v is the ratio itself, not a percentage, and is held at 0.1 or more.
        world_.damage().mana_shield_ratio = std::max(v, 0.1);
        world_.timers.mana_shield_t = engine::json_num(def, "duration", 30);
    } else if (kind == "mana_charge") {
        // Charges add up until spent: 80 mana with v = 0.5 adds 40, and all the mana goes.
        world_.combat().charge_bonus += inv.mp * v;
        inv.mp = 0;
    } else {
        return false;
    }
    return true;
}

}  // namespace tavri
