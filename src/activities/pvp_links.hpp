#pragma once
// What PvP asks of the world screen beyond its public members: the other players'
// avatars, the shared target marker and panel, the confirmation box, the player's attack,
// damage and floor loot, and the network. A link that is not set never answers: no avatar
// is known, no box opens, nothing is sent.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/vec2.hpp"

namespace tavri {

struct PvpLinks {
    // Another player's avatar as the world's table of remote players holds it.
    struct Avatar {
        engine::Cell tile{0, 0};
        bool visible = true;
        bool pvp = false;
        std::string name;
        double hp = 0, hp_max = 0;
        engine::Vec2 foot{0, 0};  // bottom-left corner of the avatar's cell, in map pixels
    };
    struct Confirm {
        std::string title;
        engine::Color title_color;
        std::string body;  // markup lines
        std::string ok, cancel;
        std::function<void()> on_ok, on_cancel;
    };
    // One item laid on the floor by a PvP death.
    struct Drop {
        int64_t id = 0;
        int n = 1;
        int dur = -1;
    };

    std::function<std::optional<Avatar>(int peer)> avatar;
    std::function<void(int peer, double hp, double hp_max)> set_avatar_hp;
    // The target panel shows this player (while no monster is targeted).
    std::function<void(int peer)> show_in_panel;
    std::function<void()> clear_monster_target;
    // The shared target marker over a point of the map; hiding restores its colour.
    std::function<void(engine::Vec2 head, engine::Color tint)> show_marker;
    std::function<void()> hide_marker;
    std::function<void(const Confirm&)> confirm;
    // Pays the weapon's mana (saying why when it cannot).
    std::function<bool()> pay_weapon_mana;
    // The charge a skill put on the next basic attack; taking it resets it.
    std::function<double()> take_focus_bonus;
    // The world's own damage path (defence, resistances, buffs, shields, death) with the
    // player who dealt it as the killer.
    std::function<void(double raw, const std::string& elem, const std::string& killer)> damage_player;
    // Lays items on a cell for an owner until a unix second; saved and sent once.
    std::function<void(engine::Cell, const std::vector<Drop>&, const std::string& owner, int64_t until)> drop_loot;
    // The character's public information: PvP flag, level and whether the arena set it.
    std::function<void(bool arena)> publish_info;
    // A PvP event to one peer (0: every player).
    std::function<void(int to, const std::string& kind, const engine::Json& data)> send_pvp;
};

}  // namespace tavri
