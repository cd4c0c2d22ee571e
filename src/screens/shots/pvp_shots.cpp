/*
 * Draws the arena's gate with the zones made visible, or the question asked on stepping in. It
 * swaps the world's Pvp object for one with other settings, so zones, overlay, arena, world hooks
 * and head-up parts are all set up again by hand. Then the player is put on the gate, and the
 * screen name decides whether PvP is switched on or a step is taken. The character's PvP flag is
 * cleared early, so both pictures start from the same state.
 */
#include "screens/shots/pvp_shots.hpp"

#include "activities/activity_set.hpp"
#include "activities/pvp.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/core/clock.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

}  // namespace

bool PvpShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "world-arena" && screen != "world-arena-enter") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    ActivitySet* set = ActivitySet::of(*w);
    // A map without an arena gate has nothing to show. The gate is tested here on the first Pvp
    // object; the cell used later is read from its replacement.
    if (!set || !set->pvp || WorldGeometry::is_none(set->pvp->arena_gate())) return false;
    Pvp& pvp = *set->pvp;
    w->inv().pvp = false;
    // The picture shows the zone tint and the town border, which the packaged settings
    // leave off: the same zones with both switched on.
    engine::Json cfg = pvp.cfg();
    cfg["show_safe_border"] = true;
    cfg["show_zone_overlay"] = true;
    // The assignment destroys the old Pvp, so the `pvp` reference is dead from here on and `shown`
    // takes over. The settings survive because cfg is a copy.
    set->pvp = std::make_unique<Pvp>(*w, PvpSettings(cfg));
    Pvp& shown = *set->pvp;
    // The new object knows nothing of the map yet. These calls must come before arena_gate() is
    // read below.
    shown.load_zones(w->map().record);
    shown.build_overlay();
    shown.setup_arena();
    shown.wire_world();
    HudFrame* hud = HudFrame::of(*w);
    if (!hud) return false;
    // The replaced object took its label and button along; these take their places.
    shown.build_hud(hud->layer());
    // The label and button just built need their places worked out again.
    hud->layout_hud();

    const engine::Cell gate = shown.arena_gate();
    PlayerMovement& mv = w->movement();
    mv.place(gate);
    w->cam().target = mv.foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    if (screen == "world-arena") {
        w->inv().pvp = true;
        // Dated five minutes back, so PvP counts as switched on for a while and not as just begun.
        w->inv().pvp_since = engine::unix_time() - 300;
    } else {
        // With PvP still off, one step to the right from the gate brings up the entry question.
        mv.try_step({1, 0});
    }
    // 20 steps of 1/60 second, a third of a second for the world to settle.
    for (int i = 0; i < 20; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
