#pragma once
// The farm plots on the map: soil, the planted seed or the crop's stage, and each plot's
// label, drawn just above the ground and below the border layer so that borders and
// objects cover them. It reads Farming's plot records and changes nothing.
#include <map>

#include "activities/farming_table.hpp"
#include "core/sprite_picture.hpp"
#include "world/world_layers.hpp"

namespace tavri {

class Farming;

class FarmingView {
public:
    // The seed's icon fills at most this part of a tile.
    static constexpr float SEED_FIT = 0.45f;
    static constexpr int LABEL_SIZE = 10;

    FarmingView(Farming& farming, WorldLayers& layers);

    void draw(engine::Canvas& canvas, const engine::Rect& view) const;

private:
    struct Picture {
        SpritePicture pic;
        bool mirrored = false;
    };
    // Looked up once per sprite: the table names only a handful.
    void draw_sprite(engine::Canvas& canvas, engine::Cell c, const FarmingTable::Sprite& s) const;

    Farming& farming_;
    mutable std::map<FarmingTable::Sprite, Picture> pictures_;
    WorldLayers::Handle painter_;
};

}  // namespace tavri
