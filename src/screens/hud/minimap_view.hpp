#pragma once
// The minimap's pictures and markers without its widgets: one pixel per cell of the world
// map (and of each dungeon floor) from the average colours of the sprites, the 30-cell
// view about the player held inside the picture, and the markers of what stands in view.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/vec2.hpp"
#include "engine/gfx/image.hpp"

namespace tavri {

class WorldMap;

class MinimapView {
public:
    static constexpr int T = 64, VIEW = 30, PX = 4, FRAME = 3, HANDLE_W = 18;
    static constexpr int MAP_PX = VIEW * PX, PANEL_W = MAP_PX + 2 * FRAME;
    static constexpr int GROW = VIEW / 2 + 2;  // cells of picture beyond the map on every side
    static constexpr engine::Color GREY{0.4f, 0.4f, 0.4f, 1};

    // The average colour of a sprite (pack, index).
    using SpriteColor = std::function<engine::Color(int64_t pack, int64_t sprite)>;

    struct Picture {
        engine::Image image;
        engine::CellRect rect;  // the cells the picture covers, one pixel each
        bool empty() const { return image.empty(); }
    };

    static engine::Color darken(engine::Color c, float k);
    static engine::Color lighten(engine::Color c, float k);
    // Average over every second pixel whose opacity exceeds one half; grey without any.
    static engine::Color average(const engine::Image& atlas, int x, int y, int w, int h);

    static Picture world_picture(const WorldMap& map, const SpriteColor& color);
    // A floor: its cells in the floor colour, their 8 neighbours outside it in the wall colour.
    static Picture floor_picture(engine::CellRect floor, const std::unordered_set<engine::Cell>& cells,
                                 const engine::Json& tiles, const SpriteColor& color);

    // The view's top-left corner in cells for the player's centre p, on the quarter cell,
    // kept inside the picture.
    static engine::Vec2 origin(engine::Vec2 p, engine::CellRect rect);

    // What stands on the map this frame.
    struct Scene {
        bool inside = false;
        std::vector<engine::Cell> exits, stairs, floor_portals;  // inside
        std::vector<engine::Cell> gates, world_portals;          // outside, with a valid dungeon
        std::vector<engine::Cell> shops, stations, warehouses, quest_givers;
        struct Node {
            engine::Cell cell;
            std::string kind;
            bool depleted = false, carcass = false, dungeon = false;
        };
        std::vector<Node> nodes;
        struct Monster {
            engine::Cell cell;
            bool gone = false, dead = false, dungeon = false, animal = false;
        };
        std::vector<Monster> monsters;
        std::vector<engine::Vec2> others;  // other players' foot positions, map pixels
        engine::Vec2 player;               // the player's centre in cells
    };
    struct Marker {
        engine::Vec2 centre;  // minimap pixels of the map area
        float side;
        engine::Color color;
    };
    // The markers in drawing order; t makes the player's marker blink.
    static std::vector<Marker> markers(const Scene& s, engine::Vec2 o, double t);
};

}  // namespace tavri
