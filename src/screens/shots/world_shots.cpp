#include "screens/shots/world_shots.hpp"

#include "core/data_services.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/canvas.hpp"
#include "net/net.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/landscape_hud.hpp"
#include "screens/modal/welcomed_file.hpp"
#include "world/player_movement.hpp"
#include "world/remote_player.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"
#include "world/world_net.hpp"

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
    // The character has had its first-run letter, so a shot that runs past the letter's delay
    // shows its own scene; the welcome shot opens the letter itself.
    WelcomedFile::first_check(engine::json_str(character, "name", ""), false, 99, true);
    shell.tree().root().set_meta("current_char", character);
    if (shell.tree().change_scene("scenes/world") != engine::SceneError::ok) return nullptr;
    shell.frame(STEP, nullptr);
    auto* w = dynamic_cast<World*>(shell.tree().current_scene());
    if (!w || !w->built()) return nullptr;
    // Shots show the head-up display at rest, not the quest-log box on its way out.
    if (HudFrame* hud = HudFrame::of(*w); hud && hud->landscape()) hud->landscape()->settle_quest_log();
    return w;
}

void WorldShots::stand_at_start(World& w) {
    w.movement().place(w.map().start);
    w.cam().target = w.movement().foot_position() + engine::Vec2{32, -32};
    w.cam().reset_smoothing();
}

void WorldShots::add_players(World& w) {
    const engine::Cell s = w.map().start;
    struct Other {
        int id;
        const char* name;
        const char* gender;
        const char* vocation;
        int64_t level;
        const char* guild;
        bool pvp;
        engine::Cell at;
        const char* dir;
    };
    const Other others[] = {
        {2, "Sekar Ayu", "female", "wizard", 14, "Elang Merah", false, {s.x + 2, s.y}, "left"},
        {3, "Bram", "male", "warrior", 22, "", true, {s.x - 2, s.y + 1}, "right"},
        {4, "Dewi", "female", "warrior", 5, "", false, {s.x + 1, s.y + 2}, "up"},
    };
    for (const Other& o : others) {
        engine::Json info = Outfit::default_data(o.gender, o.vocation);
        info["name"] = o.name;
        info["level"] = o.level;
        info["vocation"] = o.vocation;
        info["gender"] = o.gender;
        info["guild"] = o.guild;
        info["pvp"] = o.pvp;
        info["tile"] = engine::Json::array({o.at.x, o.at.y});
        info["dir"] = o.dir;
        net().players[o.id] = info;
        w.network()->on_upsert(o.id, info);
    }
    if (RemotePlayer* r = w.remotes().find(3)) r->hp = 60, r->hp_max = 160, r->mp = 20, r->mp_max = 50;
    w.network()->on_chat(2, "Sekar Ayu", "Halo semua! Ada yang mau ke hutan bareng?");
}

namespace {

constexpr engine::Cell TOWN_VIEW{45, 22};

}  // namespace

bool WorldShots::render(std::string_view screen, engine::Canvas& canvas) {
    const bool menu = screen == "player-menu";
    if (screen != "world" && screen != "players" && screen != "town" && !menu) return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    // Other players are seen only in a networked game: this one hosts on a free port.
    if ((screen == "players" || menu) && net().host(sample_character(), 0) != Net::Error::ok) return false;
    World* w = enter(shell, sample_character());
    if (!w) return false;
    // The shot shows the start cell whatever an earlier run stored for the sample.
    stand_at_start(*w);
    if (screen == "players" || menu) add_players(*w);
    // The town's middle: the crafting row with its masters, quest givers with their signs
    // and the market trader.
    if (screen == "town" && w->is_walkable(TOWN_VIEW)) {
        w->movement().place(TOWN_VIEW);
        w->cam().target = w->movement().foot_position() + engine::Vec2{32, -32};
        w->cam().reset_smoothing();
    }
    for (int i = 0; i < 10; ++i) shell.frame(STEP, nullptr);
    if (menu) {
        // A tap on the player in PvP standing below left of the start.
        if (RemotePlayer* r = w->remotes().find(3)) w->tap(r->position() + engine::Vec2{32, -32});
        for (int i = 0; i < 3; ++i) shell.frame(STEP, nullptr);
    }
    shell.frame(STEP, &canvas);
    net().stop();
    return true;
}

}  // namespace tavri
