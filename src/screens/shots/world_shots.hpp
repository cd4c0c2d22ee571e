#pragma once
// The world screen as a picture, for the screenshot tool and the frame benchmark: a
// sample character standing on the map's start cell, the camera settled on it.
#include <string_view>

#include "engine/core/json.hpp"

namespace engine {
class Canvas;
}

namespace tavri {

class ClientShell;
class World;

class WorldShots {
public:
    // A warrior of the default look, as the title would hand over.
    static engine::Json sample_character();
    // Puts the world scene with that character into the shell; null when it cannot start.
    static World* enter(ClientShell& shell, const engine::Json& character);
    // The player on the map's start cell with the camera settled on it.
    static void stand_at_start(World& w);
    // "world", "players", "player-menu": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
    // Three other players round the start cell, one speaking (the "players" screen).
    static void add_players(World& w);
};

}  // namespace tavri
