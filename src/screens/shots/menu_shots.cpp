#include "screens/shots/menu_shots.hpp"

#include <string>

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/modal/welcome_letter.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

}  // namespace

bool MenuShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "menu" && screen != "welcome" && screen != "world-low-health") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    HudFrame* hud = w ? HudFrame::of(*w) : nullptr;
    if (!hud) return false;
    WorldShots::stand_at_start(*w);
    double settle = 10 * STEP;
    if (screen == "menu") {
        hud->toggle_menu();
    } else if (screen == "welcome") {
        // Opened at once: the shot leaves the user's record of welcomed characters alone.
        WelcomeLetter::open(w->layer(), w->windows(), std::string(w->char_data().value("name", "Arka")));
    } else {
        hud->inv.hp = hud->inv.hp_max() * 0.15;
        // The heartbeat starts on the first low frame; this is near the peak of its first beat.
        settle = 0.08;
    }
    for (double t = 0; t < settle; t += STEP) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    // The sample is saved when the world ends; later shots find it unhurt.
    hud->inv.hp = hud->inv.hp_max();
    return true;
}

}  // namespace tavri
