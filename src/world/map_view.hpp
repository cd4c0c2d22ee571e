#pragma once
// The drawn map: ground and border layers as cached tile chunks plus plain pictures for
// animated tiles, the objects sorted by foot with whatever else stands on a cell, the
// over layer above them and the door signs. Only what the view rectangle touches is drawn.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "world/animated_tiles.hpp"
#include "world/label_room.hpp"
#include "world/tile_chunk.hpp"
#include "world/world_map.hpp"

namespace engine {
class FontLibrary;
}

namespace tavri {

class MapView {
public:
    enum Layer { GROUND, BORDER, OBJECTS, OVER, LAYERS };
    static constexpr size_t MAX_CACHED_CHUNKS = 32;  // up to 4 MB each; the view needs at most 18

    struct Picture {
        engine::TextureRef tex;
        engine::Vec2 pos, size;  // top-left, map pixels
        bool mirrored = false;
        Layer layer = GROUND;
        float foot_y = 0;  // sorted objects only
    };
    struct Sign {
        std::string text;
        engine::Cell cell;
    };
    // Something standing on the map drawn among the sorted objects, by its foot: lower
    // rows in front. On one row the characters stand in front of the props (a player in
    // a doorway or beside a lamp post).
    struct Figure {
        float foot_y;
        std::function<void(engine::Canvas&)> draw;
        bool prop = false;  // a thing of the map, not a character
    };

    // Pictures come from Assets; a row without a picture draws nothing.
    void build(const WorldMap& map);
    static constexpr int SIGN_SIZE = 14;
    static constexpr float SIGN_TOP = 8;
    void add_sign(std::string text, engine::Cell over);
    const std::vector<Sign>& signs() const { return signs_; }
    // The room the head-up display leaves for labels this frame (map space).
    void set_label_room(LabelRoom room) { label_room_ = std::move(room); }
    const LabelRoom& label_room() const { return label_room_; }
    // Where a door's sign stands: three tiles wide over the door, its top just under the
    // upper edge of the tile two rows above, placed in the label room but never onto its
    // door's row.
    engine::Rect sign_rect(engine::Cell door) const;
    // `box` (map space) placed in the label room, its top never past `lowest`: how every
    // label over the map stays readable.
    engine::Rect place_label(engine::Rect box, float lowest) const { return label_room_.place(box, lowest); }
    // A prop standing on the map, sorted with the map's objects by its cell's foot.
    void add_object(const WorldMap::TileRow& row) { add_tile(OBJECTS, row, true); }

    AnimatedTiles& animated() { return anim_; }
    // Gives an animated picture its frame's texture.
    void set_frame(size_t picture, int64_t pack, int64_t id);

    // The map's drawing in its phases, so that the world's other parts can paint between
    // them: ground, border, sorted objects with the figures, the over layer, the signs.
    // `finish_frame` ends a frame (drops chunk caches not seen lately). `between` is where
    // the others paint between the ground and the border (map space): only outside it, and
    // away from the ground's own animated tiles, is the border laid into the ground's
    // pictures; the two phases must be given the same.
    void draw_ground(engine::Canvas& canvas, const engine::Rect& view, const engine::Rect& between = {});
    void draw_border(engine::Canvas& canvas, const engine::Rect& view, const engine::Rect& between = {});
    void draw_objects(engine::Canvas& canvas, const engine::Rect& view, std::vector<Figure> figures);
    void draw_over(engine::Canvas& canvas, const engine::Rect& view);
    void draw_signs(engine::Canvas& canvas, const engine::Rect& view, engine::FontLibrary& fonts);
    void finish_frame();
    // One step toward the missing chunk pictures of the ground and the border within AHEAD
    // of `view` (map space), so that a walk finds the chunks it brings into view made: on a
    // renderer without a graphics card the pictures of one chunk took a frame of 20-30 ms
    // when made at once. False when none is missing.
    static constexpr float AHEAD = 128;  // pixels: two cells, a second of walking
    bool make_ahead(engine::Canvas& canvas, const engine::Rect& view);
    // Every phase in order.
    void draw(engine::Canvas& canvas, const engine::Rect& view, std::vector<Figure> figures,
              engine::FontLibrary* fonts);

    const std::map<std::pair<int, int>, TileChunk>& chunks(Layer l) const { return chunks_[l == BORDER ? 1 : 0]; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    size_t cached_chunks() const;
    // Counts the frames finished: what is worked out for a frame serves each of its parts.
    uint64_t frame() const { return stamp_; }

private:
    void add_static(Layer layer, const WorldMap::TileRow& row);
    void add_tile(Layer layer, const WorldMap::TileRow& row, bool sorted);
    // Whether something comes between the ground and the border over a ground block.
    bool apart(const std::pair<int, int>& chunk, const engine::Rect& area, const engine::Rect& between);
    TileChunk* cover_of(const std::pair<int, int>& chunk, const TileChunk& ground);
    void draw_pictures(engine::Canvas& canvas, Layer layer, const engine::Rect& view);
    // The pictures that may touch `view`, in the order of the list: a view sees a few
    // hundred of the thousands a town has, and each phase of a part asks again.
    const std::vector<uint32_t>& pictures_near(const engine::Rect& view);
    void evict();

    std::map<std::pair<int, int>, TileChunk> chunks_[2];
    std::vector<Picture> pictures_;
    // Each picture's place in the list under every square of PLACE_SQUARE pixels it touches.
    static constexpr float PLACE_SQUARE = 256;
    std::map<std::pair<int, int>, std::vector<uint32_t>> placed_;
    // Each of those squares a rectangle touches, edges included.
    template <typename Each>
    static void each_place_square(const engine::Rect& r, Each each) {
        const int x0 = int(std::floor(r.x / PLACE_SQUARE)), x1 = int(std::floor((r.x + r.w) / PLACE_SQUARE));
        const int y0 = int(std::floor(r.y / PLACE_SQUARE)), y1 = int(std::floor((r.y + r.h) / PLACE_SQUARE));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) each(x, y);
    }
    engine::Rect near_view_{};
    size_t near_count_ = 0;
    std::vector<uint32_t> near_;
    std::vector<Sign> signs_;
    LabelRoom label_room_;
    // The ground's own pictures (animated tiles) by the chunk they lie in, map space.
    std::map<std::pair<int, int>, std::vector<engine::Rect>> ground_pictures_;
    AnimatedTiles anim_;
    uint64_t stamp_ = 0;
};

}  // namespace tavri
