#pragma once
// Hand-made floors: a layout file (ground, border and object rows, blocked cells, markers
// for the exit, the stairs and the portals, and optionally the exact resource nodes and
// spawn points) read in place of generation, and any floor written back out as one.
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

class Dungeon;
class DungeonPopulation;

class DungeonLayout {
public:
    static constexpr const char* NOTE =
        "Lantai dungeon (koordinat relatif terhadap origin lantai di dungeons.json). Edit di editor peta: "
        "markers (exit/down/portal), game_nodes, game_spawns.";

    // Loads floor i's layout (selected and seeded by the caller); false when the floor has
    // none or it cannot be used, and must be generated.
    static bool load(Dungeon& d, int i, engine::Rng& rng, DungeonPopulation& pop);
    static engine::Json export_floor(Dungeon& d, int i);
};

}  // namespace tavri
