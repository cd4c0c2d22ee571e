#pragma once
// The local player's side of fighting monsters: the target and its marker, the
// auto-attack step that walks up and strikes whenever the weapon is ready, the range
// rule, one basic attack with its skill bonuses, weaknesses and splash, the weapon's
// mana cost and the two quick-potion keys. Offline and on LAN the hit lands here; a
// client of the dedicated server only reports it and the server applies it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ordered_map.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node_ref.hpp"
#include "engine/core/vec2.hpp"
#include "world/player_labels.hpp"
#include "world/player_movement.hpp"
#include "world/target_marker.hpp"
#include "world/world_layers.hpp"

namespace tavri {

class World;
class WorldMonster;

class PlayerCombat {
public:
    static constexpr int DROP_DISTANCE = 10;
    static constexpr int64_t WARN_EVERY_MS = 3000;
    static constexpr int BOOST_SFX = 30, POTION_SFX = 32;

    // Bonus of the next basic attacks, written by attack skills.
    struct HitBonus {
        double dmg = 1;     // damage multiplier
        int radius = 0;     // splash radius in cells around the target, 0 for none
        double splash = 0;  // splash damage as a fraction of the base damage
        int left = 0;       // attacks it still applies to
    };

    struct Hooks {
        // Drops the PvP target when a monster becomes the target.
        std::function<void()> clear_pvp_target;
        // Online: reports a hit to the server (target's network id, damage, splash list).
        std::function<void(int64_t net_id, double damage, const engine::Json& splash)> send_hit;
        // True when the server applies the hits (a client of the dedicated server).
        std::function<bool()> server_applies_hits;
    };

    explicit PlayerCombat(World& world);

    Hooks hooks;
    OrderedMap<HitBonus> pending_hits;
    double charge_bonus = 0;
    TargetMarker marker;
    // A uniform number in [lo, hi]; the shared generator unless a test sets one.
    std::function<double(double lo, double hi)> random;
    // Plays a numbered sound effect.
    std::function<void(int64_t id)> sfx;

    // The movement hooks that targeting answers.
    void hook_movement(PlayerMovement::Hooks& h);
    // Draws the marker in the world's layers (not on the server).
    void add_painter(WorldLayers& layers);

    // The ring over another player chosen as a PvP target; hiding restores its colour.
    void show_ring(engine::Vec2 center, engine::Color tint);
    void hide_ring();

    // The target while it exists, dead or alive.
    WorldMonster* target() const;
    void set_target(WorldMonster* monster);
    void update_target_marker();
    void combat_tick();
    bool is_beside(const WorldMonster* monster) const;
    WorldMonster* best_adjacent_monster() const;
    void player_attack();
    bool pay_weapon_mana();
    void quick_potion(std::string_view kind);

    // Where feedback texts start over a head: just above its name.
    static constexpr float PLAYER_NAME_TOP = PlayerLabels::NAME_ABOVE + PlayerLabels::NAME_HALF_HEIGHT;
    static engine::Vec2 above_monster(engine::Vec2 foot);
    static engine::Vec2 above_monster(engine::Cell c);
    static engine::Vec2 above_player(engine::Vec2 foot);

private:
    struct Bonus {
        double mult = 1;
        int radius = 0;
        double splash = 0;
    };
    Bonus consume_pending();
    void face(engine::Cell toward);
    void safe_warning();
    bool may_warn(std::optional<int64_t>& last);
    double splash_damage(double fraction, const WorldMonster& m);

    World& world_;
    engine::NodeRef target_;
    // A target was chosen (it may have vanished since).
    bool target_set_ = false;
    std::optional<int64_t> safe_warned_, mana_warned_;
    WorldLayers::Handle painter_;
};

}  // namespace tavri
