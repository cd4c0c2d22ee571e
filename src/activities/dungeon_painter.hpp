#pragma once
// The dungeon in map space: each floor drawn once on first entry (backdrop, floor and
// wall sprites, exit and stairs, portal arches sorted with the figures), the gates and
// their labels, and over the view the darkness, the fade and the banner of a travel.
// Nothing here runs on the dedicated server.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/world_layers.hpp"

namespace engine {
class FontLibrary;
}

namespace tavri {

class Dungeon;

class DungeonPainter {
public:
    static constexpr engine::Color GATE_LABEL{0.9f, 0.85f, 0.7f, 1};
    static constexpr engine::Color PORTAL_LABEL{0.6f, 0.85f, 1.0f, 1};
    static constexpr engine::Color STAIRS_LABEL{1, 0.95f, 0.7f, 1};
    static constexpr engine::Color FAR_WALL{0.55f, 0.55f, 0.6f, 1};
    static constexpr engine::Color BANNER{1, 0.92f, 0.7f, 1};
    static constexpr int ARCH_PACK = 24, ARCH_FIRST = 167;

    struct Label {
        std::string text;
        engine::Color color;
        engine::Vec2 anchor;  // centre of the label's bottom edge (top edge when `hang`)
        engine::Cell cell;    // what it names: the gate, portal, stairs or exit
        bool hang = false;
    };

    // The size a label over a cell leaves free over itself (the guide's label), so that
    // both slide out from under a panel together; unset: none.
    std::function<engine::Vec2(engine::Cell)> room_above;

    explicit DungeonPainter(Dungeon& d);

    // Draws floor i's cells, arches, sprites and labels from now on.
    void add_floor(int i);
    const std::vector<Label>& labels() const { return labels_; }
    // Where a label is drawn (map pixels): at its anchor, placed where the head-up display
    // leaves the view open, no lower than over the middle of its cell. Empty without fonts.
    engine::Rect label_rect(const Label& l) const;
    // The top (map pixels) of the labels naming a cell, where they are drawn.
    std::optional<float> labels_top(engine::Cell c) const;
    size_t sprite_count() const;

    // The texts of the floor's stairs and exit labels (empty: no label).
    std::string stairs_text(int i) const;
    std::string exit_text(int i) const;

private:
    static engine::TextStyle label_style();
    struct Item {
        engine::TextureRef tex;
        engine::Vec2 pos, size;
        bool mirrored = false;
        engine::Color modulate{1, 1, 1, 1};
        int floor = -1;  // -1: the world map (gates)
    };
    struct Arch {
        engine::Cell cell;
        Item item;
    };
    void add_gates();
    bool sprite(int64_t pack, int64_t id, engine::Cell c, Item& out) const;
    void put(std::map<std::pair<int, int>, std::vector<Item>>& into, engine::Cell c, int64_t pack, int64_t id,
             int floor, engine::Color mod = {1, 1, 1, 1});
    void paint_items(engine::Canvas& canvas, const engine::Rect& view,
                     const std::map<std::pair<int, int>, std::vector<Item>>& items) const;
    void paint_backdrops(engine::Canvas& canvas, const engine::Rect& view) const;
    void paint_labels(engine::Canvas& canvas, const engine::Rect& view) const;
    void paint_darkness(engine::Canvas& canvas, const engine::Rect& view) const;
    void paint_fade(engine::Canvas& canvas, const engine::Rect& view) const;
    engine::Color tint_for(int floor) const;

    Dungeon& d_;
    std::map<std::pair<int, int>, std::vector<Item>> floor_items_, gate_items_, over_items_;
    std::vector<Arch> arches_;
    std::vector<engine::CellRect> backdrops_;
    std::vector<Label> labels_;
    std::vector<WorldLayers::Handle> handles_;
};

}  // namespace tavri
