#include "screens/shots/menu_shots.hpp"

#include <string>

#include "core/data_services.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/in_game_menu.hpp"
#include "screens/hud/low_health_warning.hpp"
#include "screens/hud/welcome_letter.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

// The picture only shows the menu; its buttons lead nowhere here.
struct NoActions : InGameMenu::Actions {
    void switch_language(std::string_view) override {}
    void open_guild() override {}
    void open_friends() override {}
    void open_ranking() override {}
    void quit_to_menu() override {}
};

}  // namespace

bool MenuShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "menu" && screen != "welcome" && screen != "world-low-health") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    w->movement().place(w->map().start);
    w->cam().target = w->movement().foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    static NoActions actions;
    engine::Control& host = w->layer();
    if (screen == "menu") {
        auto* menu = host.add<InGameMenu>(actions);
        menu->toggle();
        menu->set_position({(canvas.size().x - InGameMenu::W) / 2, (canvas.size().y - InGameMenu::H) / 2});
    } else if (screen == "welcome") {
        WelcomeLetter::open(host, std::string(w->char_data().value("name", "Arka")));
    } else {
        auto* warn = host.add<LowHealthWarning>([w](const std::string& s) { w->say(s); });
        warn->set_anchors_preset(engine::Control::Preset::full_rect);
        // Near the peak of the first beat.
        warn->update(0.08 * warn->period(), true);
        warn->update(0.08 * warn->period(), true);
    }
    for (int i = 0; i < 10; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
