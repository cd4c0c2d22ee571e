#pragma once
// The farm plots on the map: soil, the planted seed or the crop's stage, and each plot's
// label, drawn just above the ground and below the border layer so that borders and
// objects cover them. It reads Farming's plot records and changes nothing.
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
    Farming& farming_;
    WorldLayers::Handle painter_;
};

}  // namespace tavri
