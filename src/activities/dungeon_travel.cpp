/*
 * Moves the player between the world map and the dungeon floors. on_step turns a trigger cell into
 * a portal menu, a zone warning or a direct trip; travel starts the trip and process carries it
 * through fade out, arrival, wait and fade in. The busy flag and the hold_ window cover all of
 * this, so steps in between are ignored. The painter reads the overlay and clock kept here.
 * enter_silent and leave_instant switch the environment without any phases.
 */
#include "activities/dungeon_travel.hpp"

#include <algorithm>

#include "activities/dungeon.hpp"
#include "core/inventory.hpp"
#include "core/sound.hpp"
#include "engine/core/format.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

// Both fades start with alpha 0; process raises it.
constexpr engine::Color PORTAL_FADE{0, 0, 0.05f, 0};
constexpr engine::Color STAIRS_FADE{0, 0, 0, 0};
constexpr engine::Color REFUSED{1, 0.45f, 0.4f, 1};

}  // namespace

DungeonTravel::DungeonTravel(Dungeon& d) : d_(d) {}

int DungeonTravel::player_level() const { return int(std::clamp<int64_t>(d_.world.inv().level, 0, 1 << 30)); }

void DungeonTravel::say(const std::string& text) { d_.world.say(text); }

// Portals are tested before anything else, since they work both outside and on floors. Gates count
// only outside, exit and stairs only inside.
void DungeonTravel::on_step(Cell t) {
    World& w = d_.world;
    if (!d_.valid || d_.busy || w.player_dead) return;
    if (auto it = d_.portal_at.find(t); it != d_.portal_at.end()) {
        const DungeonPortal& p = d_.all_portals[it->second];
        const int lv = player_level();
        if (lv < p.min_level) {
            say(engine::format("Portal ini membutuhkan level %d (levelmu %d).", {int64_t(p.min_level), int64_t(lv)}));
            w.float_text(PlayerCombat::above_player(w.movement().foot_position()),
                         engine::format("Butuh Lv %d", {int64_t(p.min_level)}), REFUSED, 14);
            // Moves the refused player off the portal, so that stepping on it again repeats the
            // check.
            step_off();
            return;
        }
        d_.busy = true;
        from_ = it->second;
        hold_player();
        set_menu(Menu::portal);
        return;
    }
    if (!d_.active) {
        const int fi = d_.gate_floor(t);
        if (fi < 0) return;
        // The floor is ensured before its spawn cell is read.
        d_.ensure(fi);
        go(fi, d_.floors[fi].spawn_cell);
        return;
    }
    const DungeonFloor& f = d_.floors[d_.cur];
    if (t == f.exit_cell) {
        const Cell gate = d_.gate_of(d_.cur);
        if (!G::is_none(gate)) {
            // Arriving one cell below keeps the player off the gate itself; the gate is used only
            // when that cell cannot be walked on.
            const Cell below{gate.x, gate.y + 1};
            travel(-1, w.is_walkable(below) ? below : gate, Kind::stairs);
            return;
        }
        if (d_.cur == 0) return;
        const int up = d_.cur - 1;
        d_.ensure(up);
        const DungeonFloor& above = d_.floors[up];
        // A floor above without stairs down offers no landing: arrive where its own
        // travellers arrive.
        go(up, above.has_down() ? landing_near(up, above.down_cell) : above.spawn_cell);
        return;
    }
    if (f.has_down() && t == f.down_cell && d_.cur + 1 < int(d_.floors.size())) {
        const int next = d_.cur + 1;
        d_.ensure(next);
        go(next, d_.floors[next].spawn_cell);
    }
}

// Tries below, right, left and above in that order: for 5, 5 first 5, 6 and then 6, 5. The stairs
// cell itself is the last resort.
Cell DungeonTravel::landing_near(int floor, Cell c) const {
    const DungeonFloor& f = d_.floors[floor];
    for (Cell o : {Cell{0, 1}, Cell{1, 0}, Cell{-1, 0}, Cell{0, -1}})
        if (f.holds({c.x + o.x, c.y + o.y})) return {c.x + o.x, c.y + o.y};
    return c;
}

// Asks first when the trip leads into a higher zone, or into any zone from outside. Inside zone 2,
// a floor of zone 2 is entered at once and one of zone 3 brings the warning. The target is kept in
// to_floor_ and to_cell_ until the player answers.
void DungeonTravel::go(int to_floor, Cell cell) {
    const int zt = d_.floor_zone(to_floor);
    if (zt < 0) {
        travel(to_floor, cell, Kind::stairs);
        return;
    }
    const int zc = d_.zone_at ? d_.zone_at(d_.world.movement().tile_pos) : 0;
    if (d_.active && zt <= zc) {
        travel(to_floor, cell, Kind::stairs);
        return;
    }
    d_.busy = true;
    to_floor_ = to_floor;
    to_cell_ = cell;
    warn_zone_ = zt;
    hold_player();
    set_menu(Menu::zone_warning);
    const std::string name = d_.zone_name ? d_.zone_name(zt) : "Zona";
    const std::string info = d_.zone_info ? d_.zone_info(zt) : "";
    say(engine::format("Peringatan: %s di depan - %s", {name, info}));
    Sound& s = Sound::instance();
    s.play_sfx(s.sfx_id("attack_failed_01"));
}

void DungeonTravel::hold_player() {
    World& w = d_.world;
    // An unseen window on the stack keeps taps, keys and steps off until the travel ends.
    w.windows().open(hold_);
    PlayerMovement& m = w.movement();
    m.stop_walk();
    m.pending_loot_tile = G::NO_TILE;
    if (m.hooks.clear_targets) m.hooks.clear_targets();
    if (m.hooks.cancel_gathering) m.hooks.cancel_gathering();
}

void DungeonTravel::set_menu(Menu m) {
    menu_ = m;
    if (menu_changed) menu_changed();
}

// Undoes what opening a menu set up. The menu_changed callback runs while busy is still true.
void DungeonTravel::release() {
    set_menu(Menu::none);
    d_.world.windows().close(hold_);
    d_.busy = false;
}

void DungeonTravel::warning_enter() {
    if (menu_ != Menu::zone_warning) return;
    // release drops the hold and the busy flag, and travel takes both again within the same call.
    release();
    travel(to_floor_, to_cell_, Kind::stairs);
}

void DungeonTravel::warning_cancel() {
    if (menu_ != Menu::zone_warning) return;
    const std::string name = d_.zone_name ? d_.zone_name(warn_zone_) : "Zona";
    menu_close();
    say(engine::format("Batal masuk %s.", {name}));
}

// Gives indexes into all_portals, leaving out the one the player stands on. Portals above the
// player's level are listed too; menu_pick refuses them.
std::vector<int> DungeonTravel::destinations() const {
    std::vector<int> out;
    for (int k = 0; k < int(d_.all_portals.size()); ++k)
        if (k != from_) out.push_back(k);
    return out;
}

void DungeonTravel::menu_pick(int portal) {
    if (menu_ != Menu::portal || portal < 0 || portal >= int(d_.all_portals.size()) || portal == from_) return;
    const DungeonPortal& p = d_.all_portals[portal];
    if (player_level() < p.min_level) {
        say(engine::format("Butuh level %d untuk portal itu.", {int64_t(p.min_level)}));
        // The menu stays open, so another portal can be chosen.
        return;
    }
    release();
    travel(p.floor, p.landing, Kind::portal);
}

// Closing without a trip leaves the player on the trigger cell, hence the step down after the
// release.
void DungeonTravel::menu_close() {
    if (menu_ == Menu::none) return;
    release();
    step_off();
}

// Does nothing unless the player stands on a gate, portal, exit or stairs and the cell below can
// be walked on.
void DungeonTravel::step_off() {
    World& w = d_.world;
    PlayerMovement& m = w.movement();
    const Cell c = m.tile_pos;
    const bool trigger = d_.gate_floor(c) >= 0 || d_.portal_at.count(c) ||
                         (!d_.floors.empty() && (c == d_.exit_cell() || c == d_.down_cell()));
    const Cell below{c.x, c.y + 1};
    if (!trigger || !w.is_walkable(below)) return;
    m.place(below);
    m.stop_walk();
    m.facing = "down";
    if (m.hooks.pose) m.hooks.pose("down", false);
    w.send_pos();
}

// Only sets up the fade out; the player and the floor change later, in arrive.
void DungeonTravel::travel(int to_floor, Cell cell, Kind kind) {
    d_.busy = true;
    hold_player();
    to_floor_ = to_floor;
    to_cell_ = cell;
    kind_ = kind;
    phase_ = Phase::fade_out;
    t_ = 0;
    fade_out_ = kind == Kind::portal ? PORTAL_FADE_OUT : STAIRS_FADE_OUT;
    overlay_.fade = kind == Kind::portal ? PORTAL_FADE : STAIRS_FADE;
}

void DungeonTravel::process(double dt) {
    // The clock also runs while no trip is under way, which keeps the flicker of the darkness
    // moving.
    clock_ += dt;
    // The banner has its own timer, so it can go on after the fade in has ended. Alpha climbs to
    // 1, holds, and falls again: halfway through BANNER_OUT it is 0.5.
    if (banner_t_ >= 0) {
        banner_t_ += dt;
        const double b = banner_t_;
        overlay_.banner_alpha = float(b < BANNER_IN                ? b / BANNER_IN
                                      : b < BANNER_IN + BANNER_HOLD ? 1.0
                                                                    : 1.0 - (b - BANNER_IN - BANNER_HOLD) / BANNER_OUT);
        // A long frame can overshoot the end and leave a negative alpha, so it is set to 0 here.
        if (b >= BANNER_IN + BANNER_HOLD + BANNER_OUT) {
            banner_t_ = -1;
            overlay_.banner_alpha = 0;
            overlay_.banner.clear();
        }
    }
    if (phase_ == Phase::idle) return;
    t_ += dt;
    switch (phase_) {
        case Phase::fade_out:
            overlay_.fade.a = float(std::min(1.0, t_ / fade_out_));
            if (t_ >= fade_out_) {
                // The view is fully covered before arrive swaps floor, position and camera, so the
                // change is not seen.
                overlay_.fade.a = 1;
                arrive();
                phase_ = Phase::wait;
                t_ = 0;
            }
            break;
        case Phase::wait:
            if (t_ >= WAIT) {
                // A trip to the world map has no floor to name and shows no banner.
                if (to_floor_ >= 0) {
                    const DungeonFloor& f = d_.floors[to_floor_];
                    std::string text = engine::json_str(f.cfg, "name", "Dungeon");
                    const int z = d_.floor_zone(to_floor_);
                    if (z >= 0 && d_.zone_name) text += "\n" + d_.zone_name(z);
                    overlay_.banner = text;
                    overlay_.banner_alpha = 0;
                    banner_t_ = 0;
                }
                phase_ = Phase::fade_in;
                t_ = 0;
            }
            break;
        case Phase::fade_in:
            overlay_.fade.a = float(std::max(0.0, 1.0 - t_ / FADE_IN));
            if (t_ >= FADE_IN) {
                overlay_.fade = STAIRS_FADE;
                phase_ = Phase::idle;
                // Steps count again from here on, not from the arrival.
                d_.busy = false;
                d_.world.windows().close(hold_);
            }
            break;
        case Phase::idle:
            break;
    }
}

// The floor is ensured, drawn and selected before apply_env, which takes the camera limits,
// darkness and music from d_.rect() and d_.cfg().
void DungeonTravel::arrive() {
    World& w = d_.world;
    if (to_floor_ >= 0) {
        d_.ensure(to_floor_);
        d_.draw_floor(to_floor_);
        d_.select(to_floor_);
        d_.cur = to_floor_;
        apply_env(true);
    } else {
        d_.cur = -1;
        apply_env(false);
    }
    PlayerMovement& m = w.movement();
    m.place(to_cell_);
    m.stop_walk();
    m.facing = "down";
    if (m.hooks.pose) m.hooks.pose("down", false);
    w.cam().target = m.foot_position() + engine::Vec2{32, -32};
    // Without the reset the camera would still be easing over from the old place.
    w.cam().reset_smoothing();
    w.remember_pos();
    d_.world.inv().last_dg = d_.cur >= 0;
    if (kind_ == Kind::portal)
        say("Melewati portal...");
    else if (to_floor_ >= 0)
        say(engine::format("Memasuki %s...", {engine::json_str(d_.floors[to_floor_].cfg, "name", "dungeon")}));
    else
        say("Kembali ke dunia luar.");
    w.send_pos();
}

// Makes the floor current without moving the player, showing a banner or saying anything. An index
// out of range is ignored.
void DungeonTravel::enter_silent(int fi) {
    if (fi < 0 || fi >= int(d_.floors.size())) return;
    d_.ensure(fi);
    d_.draw_floor(fi);
    d_.select(fi);
    d_.cur = fi;
    apply_env(true);
}

// Leaves the player's position alone, and does nothing when already outside.
void DungeonTravel::leave_instant() {
    if (d_.cur < 0) return;
    d_.cur = -1;
    apply_env(false);
}

void DungeonTravel::apply_env(bool inside) {
    d_.active = inside;
    World& w = d_.world;
    Sound& s = Sound::instance();
    // The saved flag follows the environment at once: the world's own camera limits
    // wait for it.
    d_.world.inv().last_dg = inside;
    if (inside) {
        const auto r = d_.rect();
        const float T = float(World::T);
        // The floor's rectangle is in cells, the camera limits in map pixels.
        w.cam().limits = engine::Rect{r.x * T, r.y * T, r.w * T, r.h * T};
        const Json& dark = engine::json_object(d_.cfg(), "dark");
        const Json& tint = engine::json_array(dark, "tint");
        // A tint with fewer than three values is replaced as a whole by the default.
        overlay_.tint = tint.size() >= 3 ? engine::Color{float(engine::to_num(tint[0], 0.72)),
                                                         float(engine::to_num(tint[1], 0.74)),
                                                         float(engine::to_num(tint[2], 0.9)), 1}
                                         : engine::Color{0.72f, 0.74f, 0.9f, 1};
        overlay_.dark = {float(engine::json_num(dark, "radius", 0.4)), float(engine::json_num(dark, "soft", 0.55)),
                         float(engine::json_num(dark, "alpha", 0.9)), true};
        s.play_music(engine::json_int(d_.cfg(), "music", Dungeon::INSIDE_MUSIC));
    } else {
        w.apply_cam_limits();
        overlay_.tint = {1, 1, 1, 1};
        // Radius, softness and alpha keep their old values; the painter checks visible first.
        overlay_.dark.visible = false;
        s.play_music(Dungeon::OUTSIDE_MUSIC);
    }
    // Called last, so listeners find the flags, camera limits and overlay already switched.
    if (d_.environment_changed) d_.environment_changed(inside);
}

}  // namespace tavri
