/*
 * Moves the player cell by cell: tile_pos jumps to the next cell at once while pos_ slides after
 * it. click_move() only stores a route in path, and decide() takes one cell of it at a time
 * through follow_path() and try_step(). advance() runs the slide and ends it in on_step_done(),
 * and until then decide() does nothing. The pending cells carry the purpose of a tap over to the
 * arrival.
 */
#include "world/player_movement.hpp"

#include <cstdlib>

#include "world/safe_zone.hpp"
#include "world/walk_grid.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

// Drops a running slide but leaves path, marker and pending cells alone; a caller that wants the
// walk ended too must call stop_walk().
void PlayerMovement::place(Cell c) {
    tile_pos = c;
    moving = false;
    slide_t_ = 0;
    pos_ = G::foot(c);
}

void PlayerMovement::set_pose(std::string_view dir, bool walking) {
    facing = std::string(dir);
    if (hooks.pose) hooks.pose(dir, walking);
}

void PlayerMovement::stop_walk() {
    path.clear();
    marker_visible = false;
}

void PlayerMovement::advance(double dt) {
    if (!moving) return;
    slide_t_ += dt;
    // Capped at 1 so a long frame stops on the cell; time left over is not carried into the next
    // step. 0.125 s of 0.5 s gives 0.25 of the way.
    const double f = slide_t_ >= MOVE_TIME ? 1.0 : slide_t_ / MOVE_TIME;
    pos_ = slide_from_ + (slide_to_ - slide_from_) * float(f);
    if (f >= 1.0) on_step_done();
}

bool PlayerMovement::try_step(Cell d) {
    const std::string_view name = G::dir_name(d);
    // Turning comes before the checks, so a refused step still faces what blocks it.
    set_pose(name, false);
    const Cell n{tile_pos.x + d.x, tile_pos.y + d.y};
    if (hook(hooks.target_monster_on, n)) return false;
    if (!grid_.is_walkable(n)) {
        if (hooks.npc_bump) hooks.npc_bump(n);
        return false;
    }
    if (hooks.step_gate && !hooks.step_gate(tile_pos, n)) return false;
    moving = true;
    // From here on the player counts as standing on the new cell, while the slide starts from the
    // drawn position.
    tile_pos = n;
    set_pose(name, true);
    if (hooks.send_pos) hooks.send_pos(n, name, true);
    slide_from_ = pos_;
    slide_to_ = G::foot(n);
    slide_t_ = 0;
    return true;
}

void PlayerMovement::on_step_done() {
    moving = false;
    pos_ = slide_to_;
    call(hooks.remember_pos);
    if (hooks.farm_step) hooks.farm_step(tile_pos);
    if (tile_pos == pending_loot_tile) {
        if (hooks.pick_up) hooks.pick_up(tile_pos);
        pending_loot_tile = G::NO_TILE;
    }
    if (path.empty()) marker_visible = false;
    // If the hook answers false the cell stays pending, and the end of the next step asks again.
    if (!G::is_none(pending_npc) && G::cheb(tile_pos, pending_npc) <= 1 && hook(hooks.npc_arrived, pending_npc))
        pending_npc = G::NO_TILE;
    // Cells crossed in the middle of a path do not count as a walk's end; a step by held direction
    // has no path, so it does.
    if (!path.empty()) return;
    if (hooks.walk_ended) hooks.walk_ended(tile_pos);
}

// The path must not be empty. A cell that is not an orthogonal neighbour, such as a delta of (1,
// 1) with sum 2, or a refused step drops the whole walk instead of trying again.
void PlayerMovement::follow_path() {
    const Cell next = path.front();
    path.pop_front();
    const Cell d{next.x - tile_pos.x, next.y - tile_pos.y};
    if (std::abs(d.x) + std::abs(d.y) != 1 || !try_step(d)) {
        stop_walk();
        pending_loot_tile = G::NO_TILE;
    }
}

void PlayerMovement::decide(std::optional<Cell> dir) {
    if (moving) return;
    if (!dir) {
        // Letting go forgets the bumped cell, so the next press against it can gather again.
        bump_cell = G::NO_TILE;
        if (!path.empty()) {
            follow_path();
        } else if (flag(hooks.has_target)) {
            call(hooks.combat_tick);
        } else if (flag(hooks.has_pvp_target)) {
            call(hooks.pvp_tick);
        } else {
            // Without a target, a monster on one of the four neighbouring cells is fought, but not
            // from a safe cell. The hook also makes it the target, so combat can tick in the same
            // frame.
            const bool safe_here = safe_ && safe_->is_safe(tile_pos);
            if (!safe_here)
                for (Cell d : {Cell{0, 1}, Cell{0, -1}, Cell{1, 0}, Cell{-1, 0}})
                    if (hook(hooks.target_monster_on, {tile_pos.x + d.x, tile_pos.y + d.y})) {
                        call(hooks.combat_tick);
                        return;
                    }
            set_pose(facing, false);
        }
        return;
    }
    const Cell b{tile_pos.x + dir->x, tile_pos.y + dir->y};
    // Holding toward the node being gathered must not reach the cancel below.
    if (hooks.gathering_cell && hooks.gathering_cell() == b) return;
    pending_loot_tile = G::NO_TILE;
    stop_walk();
    if (flag(hooks.gathering_active)) call(hooks.cancel_gathering);
    if (try_step(*dir)) {
        bump_cell = G::NO_TILE;
        call(hooks.clear_targets);
        return;
    }
    if (hooks.land_refuses && hooks.land_refuses(b, false)) return;
    // Read after try_step(), which may just have made a monster the target; fighting it then goes
    // before gathering.
    const bool targets = flag(hooks.has_target) || flag(hooks.has_pvp_target);
    if (b != bump_cell && !targets && hook(hooks.gather_on, b)) {
        bump_cell = b;
        return;
    }
    // While the key stays held, a cell that already answered is not asked again.
    if (b == bump_cell) return;
    if (flag(hooks.has_target))
        call(hooks.combat_tick);
    else if (flag(hooks.has_pvp_target))
        call(hooks.pvp_tick);
}

void PlayerMovement::click_move(engine::Vec2 p) {
    const Cell c = G::cell_at(p);
    pending_npc = G::NO_TILE;
    if (flag(hooks.gathering_active)) call(hooks.cancel_gathering);
    if (hooks.gather_at && hooks.gather_at(p)) return;
    if (hook(hooks.npc_tap, c)) return;
    if (hooks.land_refuses && hooks.land_refuses(c, true)) return;
    if (hook(hooks.loot_on, c)) {
        path.clear();
        call(hooks.clear_targets);
        if (c == tile_pos) {
            marker_visible = false;
            pending_loot_tile = G::NO_TILE;
            if (hooks.pick_up) hooks.pick_up(c);
        } else if (grid_.is_walkable(c)) {
            auto route = grid_.find_path(tile_pos, c);
            // The route begins with the player's own cell, so it is skipped, and a route of one
            // cell or none leads nowhere.
            if (route.size() > 1) {
                path.assign(route.begin() + 1, route.end());
                pending_loot_tile = c;
                marker_cell = c;
                marker_visible = true;
            }
        }
        return;
    }
    pending_loot_tile = G::NO_TILE;
    // Asked before the farm plot, so a monster standing on a plot wins the tap.
    const bool monster_here = hooks.target_monster_on && hooks.target_monster_on(c);
    if (!monster_here && hook(hooks.farm_tap, c)) return;
    if (monster_here) {
        stop_walk();
        return;
    }
    if (flag(hooks.online) && hooks.avatar_at && hooks.avatar_at(p)) {
        stop_walk();
        return;
    }
    call(hooks.clear_targets);
    if (c == tile_pos || !grid_.is_walkable(c)) return;
    auto route = grid_.find_path(tile_pos, c);
    if (route.size() <= 1) return;
    path.assign(route.begin() + 1, route.end());
    marker_cell = c;
    marker_visible = true;
}

bool PlayerMovement::restore_position(Cell stored, bool stored_in_dungeon,
                                      const std::function<bool(Cell)>& floor_holds) {
    // An x this low marks a save without a position; the current one is stored instead.
    if (stored.x < -9000) {
        call(hooks.remember_pos);
        return false;
    }
    const bool on_floor = floor_holds && floor_holds(stored);
    // The saved flag and the present floor must agree: a dungeon cell needs the floor to hold it,
    // an outside cell needs it not to. Without floor_holds a dungeon position is refused.
    const bool take = stored_in_dungeon ? on_floor && grid_.is_walkable(stored) : !on_floor && grid_.is_walkable(stored);
    if (!take) return false;
    place(stored);
    call(hooks.remember_pos);
    return true;
}

}  // namespace tavri
