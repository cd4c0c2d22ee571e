#include "screens/shots/world_shots.hpp"

#include "core/data_services.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

}  // namespace

engine::Json WorldShots::sample_character() {
    engine::Json c = Outfit::default_data("male", "warrior");
    c["name"] = "Arka";
    c["level"] = 1;
    c["vocation"] = "warrior";
    c["gender"] = "male";
    return c;
}

World* WorldShots::enter(ClientShell& shell, const engine::Json& character) {
    shell.tree().root().set_meta("current_char", character);
    if (shell.tree().change_scene("scenes/world") != engine::SceneError::ok) return nullptr;
    shell.frame(STEP, nullptr);
    auto* w = dynamic_cast<World*>(shell.tree().current_scene());
    return w && w->built() ? w : nullptr;
}

bool WorldShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "world") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = enter(shell, sample_character());
    if (!w) return false;
    // The shot shows the start cell whatever an earlier run stored for the sample.
    w->movement().place(w->map().start);
    w->cam().target = w->movement().foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    for (int i = 0; i < 10; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
