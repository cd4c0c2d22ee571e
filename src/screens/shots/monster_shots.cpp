/*
 * Draws a handful of monsters around the sample character on open ground outside the town. The
 * player is moved first, because the monsters' cells are counted from the player's cell, and the
 * camera is moved along with the player. After spawning, one monster is hurt and the world runs
 * for a moment before the last frame goes to the canvas.
 */
#include "screens/shots/monster_shots.hpp"

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/core/json.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/monster.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

}  // namespace

bool MonsterShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "world-monsters") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    // The first open cell right of the start that lies out of town.
    engine::Cell at = w->map().start;
    // Tries up to 59 cells along the start's row. If none is both walkable and outside the safe
    // zone, `at` stays the start cell and the shot goes on from there.
    for (int dx = 1; dx < 60; ++dx) {
        const engine::Cell c{at.x + dx, at.y};
        if (w->is_walkable(c) && !w->safe().is_safe(c)) {
            at = c;
            break;
        }
    }
    w->movement().place(at);
    // The camera has to follow the jump at once: the target is set by hand and the smoothing
    // reset, so the picture isn't taken while the view still glides over from the start.
    w->cam().target = w->movement().foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    w->inv().hp = w->inv().hp_max();

    const char* kinds[] = {"slime_hijau", "kelelawar_gua", "serigala_abu", "goblin", "ani_1_1"};
    const engine::Cell offsets[] = {{3, -2}, {5, 1}, {2, 3}, {6, -1}, {4, 3}};
    Monster* hurt = nullptr;
    // Kinds and offsets are paired by index, so both arrays need the same length. With the player
    // at (40, 20) the first kind goes to (43, 18).
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const engine::Cell c{at.x + offsets[i].x, at.y + offsets[i].y};
        // A blocked cell leaves its monster out, so the picture may show fewer than five.
        if (!w->monster_walkable(c)) continue;
        Monster* m = w->spawner().spawn_monster({{"x", c.x}, {"y", c.y}, {"monster", kinds[i]}});
        // Keeps the first monster that did spawn, so one is hurt even if the first kind found no
        // room.
        if (m && !hurt) hurt = m;
    }
    // Asks for 40% of the full health: 20 damage on a monster with 50.
    if (hurt) hurt->take_damage(hurt->hp_max * 0.4);
    // Let them turn and walk a little; the player keeps still.
    w->player_dead = false;
    // 40 steps of 1/60 second, about two thirds of a second.
    for (int i = 0; i < 40; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
