#pragma once
// The local player's walking: one cell per 0.5 s slide, by held direction or along a
// tapped path, and what a frame decides between walking, gathering and fighting. What
// lies outside walking (targets, gathering, NPCs, floor loot, farm plots, rented land,
// doors, the network) is reached through hooks; a hook that is not set never matches.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/cell.hpp"
#include "engine/core/vec2.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

class WalkGrid;
class SafeZone;

class PlayerMovement {
public:
    static constexpr double MOVE_TIME = 0.5;

    struct Hooks {
        // A live monster on the cell becomes the target: true when there was one.
        std::function<bool(engine::Cell)> target_monster_on;
        std::function<bool()> has_target, has_pvp_target;
        std::function<void()> combat_tick, pvp_tick, clear_targets;
        // The cell of the node being gathered now, or none.
        std::function<engine::Cell()> gathering_cell;
        std::function<bool()> gathering_active;
        std::function<void()> cancel_gathering;
        // Starts gathering a node standing on the cell (held key) or under the world
        // point (tap): true when one was there.
        std::function<bool(engine::Cell)> gather_on;
        std::function<bool(engine::Vec2)> gather_at;
        // The cell belongs to a rented land the player may not enter: shows its notice
        // (forced: even inside the land's pause) and answers true.
        std::function<bool(engine::Cell, bool forced)> land_refuses;
        // The NPC standing on the cell: opened when next to it, else walked to.
        std::function<bool(engine::Cell)> npc_tap;
        // Bumping into an NPC's cell while walking.
        std::function<void(engine::Cell)> npc_bump;
        // Next to the NPC cell waiting for the walk: it opens; true when it did.
        std::function<bool(engine::Cell)> npc_arrived;
        std::function<bool(engine::Cell)> loot_on;
        std::function<void(engine::Cell)> pick_up;
        // A farm plot takes the tap (acts, walks, or answers for a rented land).
        std::function<bool(engine::Cell)> farm_tap;
        std::function<void(engine::Cell)> farm_step;
        // Another player under the point (only asked when online).
        std::function<bool(engine::Vec2)> avatar_at;
        // May the step from the player's cell onto the next one go on (arena gates).
        std::function<bool(engine::Cell from, engine::Cell to)> step_gate;
        // A walk ended on this cell: doors and dungeon cells act.
        std::function<void(engine::Cell)> walk_ended;
        std::function<void(engine::Cell, std::string_view dir, bool moving)> send_pos;
        std::function<void()> remember_pos;
        // The figure's pose changed.
        std::function<void(std::string_view dir, bool walking)> pose;
        std::function<bool()> online;
    };

    PlayerMovement(const WalkGrid& grid, const SafeZone* safe) : grid_(grid), safe_(safe) {}
    Hooks hooks;

    // The player's cell; changes at the start of a step.
    engine::Cell tile_pos{0, 0};
    engine::Cell start_tile{0, 0};
    std::deque<engine::Cell> path;
    bool moving = false;
    engine::Cell pending_loot_tile = WorldGeometry::NO_TILE;
    engine::Cell pending_npc = WorldGeometry::NO_TILE;
    engine::Cell bump_cell = WorldGeometry::NO_TILE;
    // The walk marker: shown on its cell while a tapped walk runs.
    bool marker_visible = false;
    engine::Cell marker_cell = WorldGeometry::NO_TILE;
    std::string facing = "down";

    // Puts the player on a cell at once (start, restore, correction).
    void place(engine::Cell c);
    // Foot point of the figure, mid-slide included.
    engine::Vec2 foot_position() const { return pos_; }

    // Runs a started slide on; ends the step when it arrives.
    void advance(double dt);
    // The frame's decision with the direction held this frame (none: nothing held).
    void decide(std::optional<engine::Cell> dir);
    // One step attempt by an orthogonal delta.
    bool try_step(engine::Cell d);
    // Tap-to-walk at a world point.
    void click_move(engine::Vec2 p);
    // The stored position of the save; `stored_in_dungeon` as saved. `floor_holds`
    // tells whether a generated dungeon floor holds a cell (none without dungeons).
    // True when the stored cell was taken.
    bool restore_position(engine::Cell stored, bool stored_in_dungeon,
                          const std::function<bool(engine::Cell)>& floor_holds = {});

    void stop_walk();
    // Turns the standing figure (toward a target, after a respawn).
    void face(std::string_view dir) { set_pose(dir, false); }

private:
    void on_step_done();
    void follow_path();
    void set_pose(std::string_view dir, bool walking);
    bool hook(const std::function<bool(engine::Cell)>& f, engine::Cell c) const { return f && f(c); }
    bool flag(const std::function<bool()>& f) const { return f && f(); }
    void call(const std::function<void()>& f) const {
        if (f) f();
    }

    const WalkGrid& grid_;
    const SafeZone* safe_;
    engine::Vec2 pos_{};
    engine::Vec2 slide_from_{}, slide_to_{};
    double slide_t_ = 0;
};

}  // namespace tavri
