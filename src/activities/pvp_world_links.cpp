// Pvp: how it reaches the world's parts, and what they ask of it.
#include "activities/pvp.hpp"
#include "net/net.hpp"
#include "world/confirm_box.hpp"
#include "world/floor_loot.hpp"
#include "world/player_combat.hpp"
#include "world/player_damage.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"
#include "world/world_net.hpp"

namespace tavri {

// Fills the links and installs the hooks in the opposite direction. The lambdas hold references to
// the combat and damage parts and to this Pvp, so none of them may be called after what they refer
// to is gone.
void Pvp::wire_world() {
    PlayerCombat& combat = world.combat();
    PlayerDamage& damage = world.damage();
    combat.hooks.clear_pvp_target = [this] { clear_target(); };
    links.clear_monster_target = [&combat] { combat.set_target(nullptr); };
    links.show_marker = [&combat](engine::Vec2 head, engine::Color tint) {
        combat.marker.visible = true;
        combat.marker.pos = head;
        // Opacity travels in the marker's own alpha, so the colour is made opaque first: a tint
        // with alpha 0.5 gives colour alpha 1 and marker alpha 0.5, not both at 0.5.
        combat.marker.color = tint.with_alpha(1);
        combat.marker.alpha = tint.a;
    };
    links.hide_marker = [&combat] {
        combat.marker.visible = false;
        // The marker is shared with monster targeting, so the PvP tint and opacity must not stay
        // behind on it.
        combat.marker.color = TargetMarker::RED;
        combat.marker.alpha = 1;
    };
    links.pay_weapon_mana = [&combat] { return combat.pay_weapon_mana(); };
    links.take_focus_bonus = [&combat] {
        // Read before the reset, so one charge cannot strengthen two attacks.
        const double bonus = combat.charge_bonus;
        combat.charge_bonus = 0;
        return bonus;
    };
    links.damage_player = [&damage](double raw, const std::string& elem, const std::string& killer) {
        damage.damage_from_player(raw, elem, killer);
    };
    links.drop_loot = [this](engine::Cell c, const std::vector<PvpLinks::Drop>& items, const std::string& owner,
                             int64_t until) {
        FloorLoot& loot = world.loot();
        for (const auto& d : items) loot.drop_loot(c, d.id, d.n, false, {owner, until, d.dur});
        // Saving and sending wait until the whole list lies on the cell, which makes one save and
        // one message for it rather than one per item.
        loot.save_loot();
        loot.net_send_loot(c);
    };
    links.send_pvp = [](int to, const std::string& kind, const engine::Json& data) { net().send_pvp(to, kind, data); };
    links.avatar = [this](int peer) -> std::optional<PvpLinks::Avatar> {
        // The player is looked up by peer on each call and the fields are copied out, so no caller
        // holds on to a RemotePlayer that may since have left.
        RemotePlayer* r = world.remotes().find(peer);
        if (!r) return std::nullopt;
        return PvpLinks::Avatar{r->tile, r->visible(), r->pvp, r->pname, r->hp, r->hp_max, r->position()};
    };
    links.set_avatar_hp = [this](int peer, double hp, double hp_max) {
        // An unknown peer is ignored.
        if (RemotePlayer* r = world.remotes().find(peer)) r->hp = hp, r->hp_max = hp_max;
    };
    links.publish_info = [this](bool arena) {
        // Without a network part there is nobody to tell, and the call does nothing.
        if (WorldNet* n = world.network()) n->publish_info(arena);
    };
    links.confirm = [this](const PvpLinks::Confirm& box) {
        ConfirmBox::open(world.windows(), world.layer(), box.title, box.body, box.ok, box.on_ok, box.title_color, box.on_cancel,
                         box.cancel);
    };

    damage.hooks.clear_pvp_target = [this] { clear_target(); };
    damage.hooks.in_arena = [this](engine::Cell c) { return in_arena(c); };
    damage.hooks.on_killed_by = [this](const std::string& killer) { return on_killed_by(killer); };
    damage.hooks.arena_name = [this] { return arena_name(); };
    // The setting is read at each call, 10 by default, and its fraction is cut off: 7.9 counts as
    // 7.
    damage.hooks.arena_dur_loss = [this] { return int64_t(settings_.arena_num("dur_loss", 10)); };
    damage.hooks.arena_left_by_death = [this] { arena_enter_t = -1.0; };
}

}  // namespace tavri
