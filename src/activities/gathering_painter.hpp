#pragma once
// Draws what Gathering holds into the world's layers: the nodes among the sorted objects,
// their tier and charge labels above them, the strike effects, and over the player the
// harvest bar with its caption and note, and the rising gains. Made only where pictures
// are drawn (never on the dedicated server); its handles take the drawing away with it.
#include "world/world_layers.hpp"

namespace tavri {

class Gathering;
class World;

class GatheringPainter {
public:
    static constexpr int LABEL_SIZE = 10, CAPTION_SIZE = 11, NOTE_SIZE = 12;
    // Heights above the player's foot: above the health and mana bars and the name.
    static constexpr float BAR_ABOVE = 124, CAPTION_ABOVE = 137, NOTE_ABOVE = 152;

    GatheringPainter(Gathering& gathering, World& world);

    void figures(const engine::Rect& view, std::vector<MapView::Figure>& out) const;
    void labels(engine::Canvas& canvas, const engine::Rect& view) const;
    void effects(engine::Canvas& canvas) const;
    void player_bar(engine::Canvas& canvas) const;
    void floats(engine::Canvas& canvas) const;

private:
    Gathering& g_;
    World& world_;
    WorldLayers::Handle figures_, labels_, effects_, bar_, floats_;
};

}  // namespace tavri
