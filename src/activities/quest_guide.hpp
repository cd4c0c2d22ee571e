#pragma once
// The quest guide: a path of glowing dots on the map from the player to where the current
// quest wants the player next (the giver, the nearest monster to defeat, the nearest node
// that yields a wanted item, or across dungeon floors the gate, stairs or exit on the way),
// ending in a pulsing ring with a short label. The player can switch it off and pin one
// quest; both choices live in quest_guide.cfg of the user folder.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/world_layers.hpp"

namespace tavri {

class World;

class QuestGuide {
public:
    static constexpr double UPDATE = 0.4;
    static constexpr size_t MAX_DOTS = 70;
    static constexpr const char* FILE = "quest_guide.cfg";
    static constexpr engine::Color COLOR{1.0f, 0.85f, 0.25f, 1.f};
    static constexpr float LABEL_GAP = 2;

    // A resource node as the guide sees it.
    struct Node {
        engine::Cell cell;
        std::string kind;
        int64_t tier = 1, v = 1;
        int64_t item = 0;  // the hide of a carcass
        bool depleted = false;
    };
    // The dungeon as the guide sees it.
    struct Floors {
        struct Floor {
            std::vector<std::string> monsters;
            bool has_gate = false;  // the floor opens a cave of its own on the world map
        };
        bool valid = false, active = false;
        int cur = -1;
        std::vector<Floor> floors;
        std::vector<std::pair<engine::Cell, int>> gates;  // world-map cell -> floor, in table order
        engine::Cell entrance, exit_cell, down_cell;     // down_cell is NO_TILE without a way down
        std::function<int(engine::Cell)> floor_at;
    };

    explicit QuestGuide(World& world);
    World& world;

    // The world's resource nodes in table order and its dungeon; unset: none.
    std::function<std::vector<Node>()> nodes;
    std::function<Floors()> floors;
    // Where monsters of a kind spawn, asked when none of that kind is known: a client of the
    // dedicated server sees only the monsters near it. Unset: no such place.
    std::function<std::vector<engine::Cell>(const std::string& mid)> spawn_cells;
    // The top (world pixels) of the names and signs drawn over a cell; unset or none: the
    // label keeps its place over the ring.
    std::function<std::optional<float>(engine::Cell)> labels_top;
    // Where a label box (world pixels) stands in the room the head-up display leaves, its
    // top never past the second value; unset: where it is.
    std::function<engine::Rect(const engine::Rect&, float)> place;

    // Reads the settings file and puts the drawing into the world at its level.
    void build();
    bool enabled() const { return enabled_; }
    const std::string& pin() const { return pin_; }
    void set_enabled(bool on);
    void set_pin(const std::string& quest);

    void tick(double dt);
    // Chooses the target and the path now.
    void recompute();
    // Only what reaches into `view` (world pixels) is drawn.
    void draw(engine::Canvas& canvas, const engine::Rect& view) const;

    const std::string& label() const { return label_; }
    // Where a label of that size is drawn: over the ring, and over the names and signs
    // standing on the target when the path reaches it, placed clear of the panels.
    engine::Rect label_rect(engine::Vec2 size) const;
    // The size with its gap below that the label takes over the names on `c` when it stands
    // there; empty elsewhere.
    engine::Vec2 label_room(engine::Cell c) const;
    static engine::TextStyle label_style();
    // Cell centres in world pixels; the last one carries the ring.
    const std::vector<engine::Vec2>& points() const { return points_; }
    // The target cell of the last recomputation, when there was one.
    std::optional<engine::Cell> target() const { return target_; }

private:
    struct Context;
    void save() const;
    std::optional<engine::Cell> choose_target(Context& cx);
    std::optional<engine::Cell> giver_target(Context& cx, const engine::Cell& giver_cell, const std::string& name,
                                             const std::string& quest);
    std::optional<engine::Cell> monster_target(Context& cx, const std::string& mid);
    std::optional<engine::Cell> item_target(Context& cx, int64_t item);
    std::optional<engine::Cell> nearest_monster(Context& cx, const std::string& mid, int floor) const;
    std::optional<engine::Cell> destination(engine::Cell target, engine::Cell player) const;
    bool free_cell(engine::Cell c) const;

    bool enabled_ = true;
    std::string pin_;
    double wait_ = 0;
    double clock_ = 0;
    std::vector<engine::Vec2> points_;
    std::string label_;
    std::optional<engine::Cell> target_;
    WorldLayers::Handle drawing_;
};

}  // namespace tavri
