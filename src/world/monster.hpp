#pragma once
// One monster on the cell grid: it wanders near its spawn cell, chases and attacks a
// player within its aggro radius, gives up beyond its leash and walks home. Simulated
// against the local player here, or on the dedicated server against the player the
// world's hooks name. A copy driven by server events (`puppet`) only animates.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vec2.hpp"
#include "engine/gfx/canvas.hpp"
#include "world/monster_hooks.hpp"
#include "world/monster_look.hpp"
#include "world/world_monster.hpp"

namespace engine {
class FontLibrary;
class Rng;
}  // namespace engine

namespace tavri {

class World;

class Monster : public WorldMonster {
public:
    static constexpr int T = 64;
    // Chebyshev cells from the spawn cell within which it still chases.
    static constexpr int LEASH = 12;
    static constexpr int OVERHEAD_BAR_Z = 55, OVERHEAD_TEXT_Z = 60;
    static constexpr int WANDER_RADIUS = 4;
    // Other monsters this near are obstacles for a chase; a path may be this much longer
    // than the distance.
    static constexpr int CHASE_BLOCK_RADIUS = 6, CHASE_DETOUR = 14;
    static constexpr double WANDER_CHANCE = 0.3;
    static constexpr double ATTACK_POSE = 0.4, SLIDE_SHARE = 0.9, FLASH_TIME = 0.2, FADE_TIME = 0.6;
    static constexpr double DEFAULT_INTERVAL = 1.5, DEFAULT_MOVE = 0.6;
    static constexpr int DEFAULT_AGGRO = 5;
    // The name's box over the cell of a foot point: 124 x 14, its top 90 px over the foot.
    static engine::Rect name_box(engine::Vec2 foot) { return {foot.x + float(T) / 2 - 62, foot.y - 90, 124, 14}; }

    Monster() : WorldMonster("Monster") {}

    // `hooks` and `rng` outlive the monster; null hooks do nothing, null rng is the
    // program's shared generator.
    void setup(std::string id, const engine::Json& def, engine::Cell cell, World& world,
               const MonsterHooks* hooks = nullptr, engine::Rng* rng = nullptr);

    engine::Cell cell() const override { return tile; }
    bool dead() const override { return dead_; }
    void tick(double dt) override;
    const engine::Json& definition() const override { return def; }
    bool take_damage(double damage) override;
    void set_targeted(bool on) override;
    int64_t net_id() const override { return network_id; }

    // A copy's operations, driven by the server's news; ignored once dead.
    // A step of more than two cells (Manhattan) jumps, a shorter one slides.
    void net_move(engine::Cell to, const std::string& facing);
    void net_attack(engine::Cell face_to);
    void net_hp(double value);
    void net_die();
    // A copy freed without the death fade.
    void remove_now();

    std::string name() const;
    // "name" with " Lv<level>" when the level is above 0.
    std::string title() const;
    bool bar_visible() const { return bar_shown_; }
    // Health share shown by the bar, 0..100.
    double bar_value() const { return hp_max > 0 ? hp / hp_max * 100 : 0; }
    // The node's place: the foot point, mid-slide included.
    engine::Vec2 foot() const { return position(); }
    const MonsterLook& look() const { return look_; }

    // Creature (sorted by foot), bar (level 55) and name (level 60).
    void draw_body(engine::Canvas& canvas) const;
    void draw_bar(engine::Canvas& canvas) const;
    void draw_name(engine::Canvas& canvas, engine::FontLibrary& fonts) const;

    engine::Signal<Monster&> died;

    std::string mid;
    engine::Json def = engine::Json::object();
    engine::Cell spawn_tile, tile;
    double hp = 0, hp_max = 0;
    std::string dir = "down";
    bool moving = false;
    double attack_cd = 0, move_cd = 0, attack_anim = 0;
    bool targeted = false, provoked = false, puppet = false;
    int64_t network_id = 0;
    // Server bookkeeping: first hitter, chased player, last hitter (peer ids, 0 = none).
    int64_t provoked_by = 0, target_peer = 0, last_hitter = 0;

private:
    bool on_server() const;
    void animate(double dt);
    void face(engine::Cell delta);
    bool player_on(engine::Cell c) const;
    bool is_safe(engine::Cell c) const;
    // `others`: the cells of the other live monsters that matter for this step.
    bool free_cell(engine::Cell c, const std::vector<engine::Cell>& others) const;
    void chase(engine::Cell p);
    void step_toward(engine::Cell goal);
    void move_to(engine::Cell n);
    void wander();
    void start_slide(engine::Cell to, double seconds);
    void advance_slide(double dt);
    void attack();
    void die();
    void set_tile(engine::Cell c);
    double def_num(const char* key, double fallback) const;

    World* world_ = nullptr;
    const MonsterHooks* hooks_ = nullptr;
    engine::Rng* rng_ = nullptr;
    MonsterLook look_;
    bool dead_ = false, bar_shown_ = false, restart_pose_ = false;
    engine::Vec2 slide_from_{}, slide_to_{};
    double slide_time_ = 0, slide_left_ = 0;
    // Red flash after a hit: time left of its fade back to the creature's colour.
    double flash_left_ = 0;
    float alpha_ = 1;
};

}  // namespace tavri
