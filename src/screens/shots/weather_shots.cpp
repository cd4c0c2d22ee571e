#include "screens/shots/weather_shots.hpp"

#include <string>

#include "core/data_services.hpp"
#include "engine/core/clock.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/weather.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

// A wall-clock moment a little into the phase, under the packaged settings.
double moment_of(const std::string& phase) { return WeatherSettings::load().moment_in(phase, 20); }

}  // namespace

bool WeatherShots::render(std::string_view screen, engine::Canvas& canvas) {
    const std::string_view prefix = "world-";
    if (screen.substr(0, prefix.size()) != prefix) return false;
    const std::string phase(screen.substr(prefix.size()));
    if (WeatherSettings::display_name(phase).empty()) return false;
    DataServices::start(false);
    engine::FakeClock clock;
    clock.unix = moment_of(phase);
    engine::set_clock(&clock);
    bool ok = false;
    {
        ClientShell shell(canvas.size());
        if (World* w = WorldShots::enter(shell, WorldShots::sample_character())) {
            WorldShots::stand_at_start(*w);
            // Long enough for the clouds to form; in the rain a flash may be caught fading.
            for (int i = 0; i < 90; ++i) {
                clock.advance(STEP);
                shell.frame(STEP, nullptr);
            }
            shell.frame(STEP, &canvas);
            ok = w->weather() != nullptr;
        }
    }
    engine::set_clock(nullptr);
    return ok;
}

}  // namespace tavri
