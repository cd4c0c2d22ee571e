// Pvp: choosing, chasing and hitting another player, the PvP events and PvP deaths.
#include <algorithm>
#include <cmath>

#include "activities/pvp.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "net/net.hpp"
#include "world/cell_json.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

// Runs one player's fight against another, from choosing a target to settling the death. A chosen
// target is re-checked on each combat tick, then either struck or approached by one step. A strike
// lowers no health here: it sends a "hit" message, and the receiving side applies the rules again
// before taking damage and answering with "result", and with "kill" if the player fell. The answer
// updates the attacker's view of the target and ends the chase on a kill. Links are tested before
// use, so a missing one skips its step.
const engine::Color REFUSED_FLOAT{1.0f, 0.6f, 0.4f, 1};
const engine::Color DAMAGE_FLOAT{1.0f, 0.9f, 0.3f, 1};

// Rounds down and holds the value between 0 and 1e12 before the cast, so the result always fits
// the integer: 12.9 gives 12 and -3 gives 0.
int64_t whole_hp(double v) { return int64_t(std::clamp(std::floor(v), 0.0, 1e12)); }

}  // namespace

// Returns the first refusal found, or an empty string when the attack may go ahead. An empty
// answer also proves that the avatar link is set and the peer has an avatar, which set_target
// relies on.
std::string Pvp::can_attack(int peer) const {
    if (!online()) return "PvP hanya ada saat bermain online.";
    const auto av = links.avatar ? links.avatar(peer) : std::nullopt;
    if (!av) return "Pemain itu tidak ada.";
    if (!av->visible) return "Pemain itu tidak terlihat.";
    return rule_check(my_tile(), av->tile, world.inv().pvp, av->pvp);
}

// A refused choice leaves the current target as it was; only an allowed one replaces it.
void Pvp::set_target(int peer) {
    if (const std::string why = can_attack(peer); !why.empty()) {
        say(why);
        float_text("Tidak bisa PvP", REFUSED_FLOAT, 13);
        return;
    }
    if (links.clear_monster_target) links.clear_monster_target();
    target_id_ = peer;
    // The lookup is dereferenced unchecked because can_attack has just found this avatar.
    say(engine::format("Menyerang %s!", {links.avatar(peer)->name}));
}

// Tests can_attack before calling set_target, so a refused tap shows no message and falls through
// to the world's own handling.
bool Pvp::arena_tap(int peer) {
    const auto av = links.avatar ? links.avatar(peer) : std::nullopt;
    if (!av || !in_arena(my_tile()) || !in_arena(av->tile) || !can_attack(peer).empty()) return false;
    set_target(peer);
    return true;
}

void Pvp::clear_target() {
    if (target_id_ == 0) return;
    target_id_ = 0;
    if (links.hide_marker) links.hide_marker();
}

// One step of the fight with the current target. The target is dropped when its avatar is gone,
// when the rules no longer allow the attack (with the reason shown), or when it is too far away;
// otherwise the player strikes or walks closer.
void Pvp::combat_tick() {
    const auto av = links.avatar ? links.avatar(target_id_) : std::nullopt;
    if (!av) {
        clear_target();
        return;
    }
    if (const std::string why = can_attack(target_id_); !why.empty()) {
        say(why);
        clear_target();
        return;
    }
    const Cell me = my_tile();
    // A distance of exactly 10 is still chased; 11 ends the chase.
    if (G::cheb(me, av->tile) > CHASE_LIMIT) {
        clear_target();
        return;
    }
    Inventory& inv = world.inv();
    const int64_t r = inv.attack_range();
    const int dx = std::abs(av->tile.x - me.x), dy = std::abs(av->tile.y - me.y);
    // Ranged weapons reach a square: with range 3, an offset of (3, 3) hits. With range 1 or less
    // the target must share an edge, so the diagonal (1, 1) sums to 2 and misses.
    const bool in_range = r > 1 ? dx <= r && dy <= r : dx + dy == 1;
    PlayerMovement& mv = world.movement();
    if (in_range) {
        mv.face(G::dir_from({av->tile.x - me.x, av->tile.y - me.y}));
        if (world.timers.basic_cd > 0) return;
        // The cooldown starts before the mana is paid, so an attack that can't be paid for still
        // waits out the full weapon speed before the next try.
        world.timers.basic_cd = inv.weapon_speed();
        const bool paid = links.pay_weapon_mana ? links.pay_weapon_mana() : inv.weapon_mana() <= 0;
        if (paid) attack(target_id_, *av);
        return;
    }
    const std::vector<Cell> path = world.grid().find_path(me, av->tile);
    // path[1] is the next cell. Requiring more than two cells means that cell is never the last of
    // the path, and a monster standing on it holds the player back for this tick.
    if (path.size() > 2 && !world.monster_at(path[1])) mv.try_step({path[1].x - me.x, path[1].y - me.y});
}

// The multiplier covers both the spread power and the weapon roll, but not the focus bonus, which
// is added afterwards. Power 100, spread 1.0, roll 10 and multiplier 0.7 give 77; a bonus of 5
// makes it 82.
double Pvp::attack_raw() {
    Inventory& inv = world.inv();
    const double u = spread();
    const double roll = Inventory::roll_total(inv.weapon_roll());
    double raw = (double(inv.attack_power()) * u + roll) * num("pvp_damage_mult", 0.7);
    if (links.take_focus_bonus) raw += links.take_focus_bonus();
    return raw;
}

// Plays the swing, effect and sound at once without waiting for the answer. The attacker's flag,
// tile and health travel with the hit, so the receiver can check the rules and refresh the
// attacker's avatar.
void Pvp::attack(int peer, const PvpLinks::Avatar& target) {
    Inventory& inv = world.inv();
    const double raw = attack_raw();
    if (Outfit* o = world.outfit()) o->play_attack();
    const std::string elem = inv.weapon_elem();
    world.play_fx(Items::elem_fx(elem), target.tile);
    Sound& snd = Sound::instance();
    if (const int64_t id = snd.sfx_id("attack_success_" + inv.weapon_kind() + "_01"); id >= 0) snd.play_sfx(id);
    last_combat = now();
    if (!links.send_pvp) return;
    const Cell me = my_tile();
    links.send_pvp(peer, "hit",
                   Json{{"raw", raw},
                        {"elem", elem},
                        {"name", inv.char_name},
                        {"pvp", inv.pvp},
                        {"hp", whole_hp(inv.hp)},
                        {"hp_max", whole_hp(inv.hp_max())},
                        {"tile", Json::array({me.x, me.y})}});
}

void Pvp::on_event(int from, const std::string& kind, const Json& data) {
    if (!data.is_object()) return;
    if (kind == "hit") return on_hit(from, data);
    if (kind == "result") return on_result(from, data);
    if (kind == "kill") {
        // The zone number comes from the network, so it is clamped before narrowing to int:
        // 5000000000 becomes 1000.
        say(engine::format("[PvP] %s dikalahkan oleh %s di %s.",
                           {engine::json_str(data, "victim", "?"), engine::json_str(data, "killer", "?"),
                            zone_name(int(std::clamp<int64_t>(engine::json_int(data, "zone", 0), -1000, 1000)))}));
    }
}

void Pvp::connect_net() {
    // The dedicated server's rules read the PvP settings through the world's one seam.
    if (world.mode() == World::Mode::server) return;
    // Both handlers capture this object, so their connections are held by conns_.
    net().pvp_event.connect(conns_, [this](int from, std::string kind, Json data) { on_event(from, kind, data); });
    net().pvp_state.connect(conns_, [this](bool on, int64_t since) { on_server_state(on, since); });
}

// The attacker's side of a finished hit. Missing health fields fall back to what the avatar
// already shows, and negative ones become 0.
void Pvp::on_result(int from, const Json& data) {
    const auto av = links.avatar ? links.avatar(from) : std::nullopt;
    if (!av) return;
    const double hp = std::max(0.0, engine::json_num(data, "hp", av->hp));
    const double hp_max = std::max(0.0, engine::json_num(data, "hp_max", av->hp_max));
    if (links.set_avatar_hp) links.set_avatar_hp(from, hp, hp_max);
    float_at(PlayerCombat::above_player(av->foot), std::to_string(engine::json_int(data, "dmg", 0)), DAMAGE_FLOAT, 14);
    if (!engine::json_bool(data, "killed", false)) return;
    Inventory& inv = world.inv();
    // The kill count may be unset, which counts as 0, so the first kill stores 1.
    inv.stats.pk = inv.stats.pk.value_or(0) + 1;
    // A kill in a zone that drops the bag; the arena is a red pocket where nothing drops.
    if (engine::json_int(data, "zone", 0) >= 2 && !in_arena(av->tile))
        say(engine::format("Kamu mengalahkan %s! Barangnya terkunci untukmu selama %d menit.",
                           {av->name, int64_t(num("loot_protect", 180) / 60)}));
    else
        say(engine::format("Kamu mengalahkan %s!", {av->name}));
    clear_target();
}

// The receiving side of a hit. The tile sent with the message is preferred over the avatar's,
// since it is where the attacker stood when striking. A hit the rules refuse changes nothing, not
// even the last combat time.
void Pvp::on_hit(int from, const Json& data) {
    if (world.player_dead) return;
    const auto av = links.avatar ? links.avatar(from) : std::nullopt;
    Cell from_tile = G::NO_TILE;
    if (auto c = data.contains("tile") ? CellJson::from_array(data["tile"]) : std::nullopt)
        from_tile = *c;
    else if (av)
        from_tile = av->tile;
    Inventory& inv = world.inv();
    const Cell me = my_tile();
    if (!rule_check(from_tile, me, engine::json_bool(data, "pvp", false), inv.pvp).empty()) return;
    if (av) {
        if (links.set_avatar_hp)
            links.set_avatar_hp(from, engine::json_num(data, "hp", av->hp), engine::json_num(data, "hp_max", av->hp_max));
        // The attacker appears in the panel only while no target is chosen, so a second attacker
        // doesn't push out the opponent being fought.
        if (target_id_ == 0 && links.show_in_panel) links.show_in_panel(from);
    }
    last_combat = now();
    // The dedicated server has applied the damage already; its hurt message follows.
    if (world.mode() == World::Mode::online_client || !links.damage_player) return;

    // Must be read before damage_player runs: the reported damage is the health actually lost, not
    // the raw number. Falling from 50 to 37.5 reports 12.
    const double before = inv.hp;
    const std::string elem = engine::json_str(data, "elem", "hit");
    const std::string killer = engine::json_str(data, "name", av ? av->name : std::string("?"));
    world.play_fx(Items::elem_fx(elem), me);
    // A negative hit would heal; a peer's number is held to what a hit can be.
    const double raw = std::max(0.0, engine::json_num(data, "raw", 1));
    links.damage_player(raw, elem, killer);
    // Either sign counts as a death: the dead flag or health at zero.
    const bool killed = world.player_dead || inv.hp <= 0;
    if (!links.send_pvp) return;
    links.send_pvp(from, "result",
                   Json{{"dmg", whole_hp(before - inv.hp)},
                        {"killed", killed},
                        {"zone", zone_at(me)},
                        {"hp", whole_hp(inv.hp)},
                        {"hp_max", whole_hp(inv.hp_max())}});
    // The kill notice carries the lower of the two zones, while the result above carries the
    // victim's own: an attacker in zone 1 and a victim in zone 2 give 1 here and 2 there.
    if (killed)
        links.send_pvp(0, "kill",
                       Json{{"killer", killer}, {"victim", inv.char_name}, {"zone", std::min(zone_at(from_tile), zone_at(me))}});
}

// The penalty follows the zone the victim stands in: 1 wears down equipment, 2 drops the bag, 3
// and above drop everything, and lower zones cost nothing.
std::string Pvp::on_killed_by(const std::string& killer) {
    Inventory& inv = world.inv();
    const Cell me = my_tile();
    const int z = zone_at(me);
    if (z == 1) {
        const std::string worn = inv.wear_equipment(int64_t(num("yellow_dur_loss", 10)), false);
        return engine::format("Kamu dikalahkan %s di Zona Kuning. Isi tas aman; durabilitas perlengkapan berkurang%s.",
                              {killer, worn.empty() ? std::string() : ": " + worn});
    }
    if (z >= 2) {
        const bool all = z >= 3;
        const double protect = num("loot_protect", 180);
        // Without a floor to lay them on, the items stay with the character.
        if (links.drop_loot) {
            std::vector<PvpLinks::Drop> drops;
            // Entries without durability are marked with -1. The last argument below is the unlock
            // moment in Unix seconds: now plus 180 by default, which the message shows as 3
            // minutes.
            for (const BagEntry& e : inv.take_all_for_drop(all)) drops.push_back({e.id, e.n, e.has_dur() ? e.dur : -1});
            links.drop_loot(me, drops, killer, engine::unix_time() + int64_t(protect));
        }
        return engine::format("Kamu dikalahkan %s di %s! %s jatuh ke tanah (terkunci untuk %s selama %d menit).",
                              {killer, zone_name(z), std::string(all ? "Semua barang" : "Semua isi tas"), killer,
                               int64_t(protect / 60)});
    }
    return engine::format("Kamu dikalahkan %s.", {killer});
}

}  // namespace tavri
