#pragma once
// One resource node standing on a cell: a tree, an ore vein, a fishing spot or the carcass
// of a killed animal. Plain state held by Gathering; nothing of it is saved.
#include <cstdint>
#include <string>
#include <string_view>

#include "activities/gathering_rules.hpp"
#include "core/sprite_picture.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/vec2.hpp"
#include "engine/gfx/geometry.hpp"

namespace tavri {

struct ResourceNode {
    std::string kind;
    int64_t tier = 1;
    int64_t v = 1;
    int64_t charges = 1;
    int64_t max = 1;
    // Where it first stood; a respawn is searched around it.
    engine::Cell home{};
    // Engine seconds of the next regrown charge; 0 when none is scheduled.
    double regen_next = 0;
    bool carcass = false;
    double expire = 0;
    // The hide item of a carcass; 0 for every other node.
    int64_t item = 0;
    bool dungeon = false;
    bool noxp_told = false;
    // The node added its cell to the blocked set (a cell the map blocks stays blocked).
    bool owns_block = false;

    // The picture: none when the sprite reference is missing (the label still shows).
    SpritePicture spr;
    bool mirrored = false;
    Rgb tint;
    // Top-left of the picture at rest, map pixels; shaking moves `shake` away from it.
    engine::Vec2 spr_base{};
    engine::Vec2 shake{};
    // The tapped area: the drawn picture, or the cell's square without one.
    engine::Rect rect{};
    std::string label;
    Rgb label_color;

    // The kinds a node may be of.
    static bool is_kind(std::string_view kind) { return kind == "wood" || kind == "ore" || kind == "fish" || kind == "hide"; }
    // A node of this kind takes its cell from the walkable ground; a hide is stepped over.
    static bool blocks_walking(std::string_view kind) { return kind != "hide"; }

    bool is_hide() const { return kind == "hide"; }
    bool is_fish() const { return kind == "fish"; }
    bool shared() const { return !carcass && !dungeon; }
    bool has_sprite() const { return !spr.empty(); }
};

}  // namespace tavri
