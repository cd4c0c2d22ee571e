#include "screens/shots/combat_shots.hpp"

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/shot_steps.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/confirm_box.hpp"
#include "world/monster.hpp"
#include "world/player_combat.hpp"
#include "world/player_damage.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

using shots::STEP;

}  // namespace

bool CombatShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "world-fight" && screen != "world-dead" && screen != "world-confirm") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    PlayerMovement& mv = w->movement();
    // Two cells right of the start, out of town, so the swing is not refused.
    engine::Cell at = w->map().start;
    for (int dx = 1; dx < 40; ++dx) {
        const engine::Cell c{at.x + dx, at.y};
        const engine::Cell next{c.x + 1, c.y};
        if (w->is_walkable(c) && w->is_walkable(next) && !w->safe().is_safe(c)) {
            at = c;
            break;
        }
    }
    mv.place(at);
    w->cam().target = mv.foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    w->inv().hp = w->inv().hp_max();

    if (screen == "world-fight") {
        const engine::Json& def = Items::instance().get_monster("slime_hijau");
        auto* m = w->make_child<Monster>();
        m->setup("slime_hijau", def, {at.x + 1, at.y}, *w);
        w->monsters.push_back(m->ref());
        w->combat().set_target(m);
        w->combat().charge_bonus = 5;
        w->timers.basic_cd = 0;
        w->combat().combat_tick();
        shots::run_frames(shell, 0.3);
    } else if (screen == "world-dead") {
        w->inv().hp = 1;
        w->damage().damage_player(1000, nullptr);
        shots::run_frames(shell, 2.0);
    } else {
        ConfirmBox::open(w->layer(), "Masuk Arena?",
                         "Di [color=#ff7ad0]Arena PvP[/color] semua pemain boleh saling serang.\n"
                         "[b]XP, emas & barang aman[/b]; durabilitas berkurang saat kalah.",
                         "Masuk", [] {});
        shots::run_frames(shell, 0.2);
    }
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
