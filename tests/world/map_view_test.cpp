#include <gtest/gtest.h>

#include <algorithm>

#include "core/assets.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/core/json.hpp"
#include "world/map_view.hpp"
#include "world/world_map.hpp"

namespace tavri {
namespace {

using engine::Json;

std::optional<WorldMap> sample_map() {
    auto rec = engine::load_json_file(std::string(TAVRI_TEST_PACKAGE_DIR) + "/data/peta_baru.json");
    return rec ? WorldMap::parse(*rec) : std::nullopt;
}

// Real pictures of the packaged packs: a ground tile and a lamp post of the town.
TEST(MapViewTest, RowsLandInTheirLayers) {
    Json m = {{"ground", {{0, 0, 30, 40}, {1, 0, 30, 40}, {40, 40, 30, 40}, {2, 0, 30, 999999}}},
              {"border", Json::array()},
              {"objects", {{1, 2, 25, 60}, {1, 3, 25, 60, 0}, {2, 2, 25, 60, 1}, {3, 3, 999, 1}}},
              {"blocked", Json::array()}};
    auto map = WorldMap::parse(m);
    ASSERT_TRUE(map);
    MapView v;
    v.build(*map);
    // Two ground chunks: (0, 0) with two tiles, (2, 2) with one; the missing sprite draws nothing.
    const auto& ground = v.chunks(MapView::GROUND);
    ASSERT_EQ(ground.size(), 2u);
    EXPECT_EQ(ground.at({0, 0}).items().size(), 2u);
    EXPECT_EQ(ground.at({2, 2}).items().size(), 1u);
    EXPECT_FLOAT_EQ(ground.at({0, 0}).items()[1].pos.x - ground.at({0, 0}).items()[0].pos.x, 64);

    std::vector<const MapView::Picture*> sorted, over;
    for (const auto& p : v.pictures()) (p.layer == MapView::OBJECTS ? sorted : over).push_back(&p);
    ASSERT_EQ(sorted.size(), 2u);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]->layer, MapView::OVER);
    EXPECT_FLOAT_EQ(sorted[0]->foot_y, 3 * 64);
    EXPECT_FLOAT_EQ(sorted[1]->foot_y, 4 * 64);
}

TEST(MapViewTest, FiguresDrawByRowAndCharactersStandInFrontOfThePropsOfTheirRow) {
    MapView v;
    auto canvas = engine::Canvas::offscreen(64, 64);
    std::vector<std::string> drawn;
    auto figure = [&](const char* what, int row, bool prop) {
        return MapView::Figure{float(row * 64 + 64), [&drawn, what](engine::Canvas&) { drawn.push_back(what); }, prop};
    };
    // A player in the doorway of a house and beside a lamp post, all on row 5.
    v.draw_objects(*canvas, {0, 0, 64, 64},
                   {figure("player", 5, false), figure("monster below", 6, false), figure("house", 5, true),
                    figure("tree above", 4, true), figure("lamp", 5, true), figure("npc above", 4, false)});
    EXPECT_EQ(drawn, (std::vector<std::string>{"tree above", "npc above", "house", "lamp", "player", "monster below"}));
}

// A door at (10, 13): its sign, 3 tiles wide and 22 px high, stands at (576, 712) (row 11 + 8).
// A panel over it pushes it down to 2 px below the panel's edge, never past the top of the
// door's row (832 - 22); panels beside it or below the door leave it be. The span between
// the side panels pulls it sideways to 2 px inside, no further and never off its door,
// before it slides down. On the player's own name and bars it stacks over them, or under
// them where over them is under a panel and the door's row lets it; else over them all the same.
TEST(MapViewTest, ADoorsSignSlidesOutFromUnderThePanelsOverTheView) {
    const engine::Cell door{10, 13};
    struct Case {
        const char* what;
        std::vector<engine::Rect> panels;
        engine::Rect open;
        engine::Vec2 at;
        engine::Rect player = {};
    } cases[] = {
        {"no panel", {}, {}, {576, 712}},
        {"a panel over it", {{500, 600, 300, 130}}, {}, {576, 732}},
        {"a panel beside it", {{900, 600, 300, 300}}, {}, {576, 712}},
        {"a panel under the door", {{576, 840, 192, 100}}, {}, {576, 712}},
        {"two panels, the second under the first's edge", {{500, 600, 300, 130}, {700, 720, 100, 40}}, {}, {576, 762}},
        {"a panel reaching over the door's row", {{500, 600, 300, 400}}, {}, {576, 810}},
        {"an open span holding it", {}, {500, 0, 400, 2000}, {576, 712}},
        {"an open span ending left of its right edge", {}, {0, 0, 700, 2000}, {506, 712}},
        {"an open span starting right of its left edge", {}, {600, 0, 1000, 2000}, {602, 712}},
        {"an open span narrower than it", {}, {650, 0, 100, 2000}, {652, 712}},
        {"a door beyond the side panel", {}, {0, 0, 500, 2000}, {480, 712}},
        {"pulled sideways under a panel", {{450, 600, 60, 130}}, {0, 0, 700, 2000}, {506, 732}},
        {"the player's labels under it", {}, {}, {576, 696}, {600, 720, 100, 50}},
        {"the player's labels beside it", {}, {}, {576, 712}, {800, 712, 100, 50}},
        {"the player's labels under it and a panel over them", {{500, 600, 300, 110}}, {}, {576, 772},
         {600, 720, 100, 50}},
        {"no room under the player's labels over its door", {{500, 600, 300, 110}}, {}, {576, 696},
         {600, 720, 100, 100}},
    };
    MapView v;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.set_label_room({c.panels, c.open, c.player});
        const engine::Rect r = v.sign_rect(door);
        EXPECT_EQ(r, (engine::Rect{c.at.x, c.at.y, 192, 22}));
    }
}

TEST(MapViewTest, TheSampleMapHasAnimatedWaterAndStaticTilesInChunks) {
    auto map = sample_map();
    ASSERT_TRUE(map);
    MapView v;
    v.build(*map);
    EXPECT_FALSE(v.animated().chunks().empty());
    size_t tiles = 0;
    for (const auto& [k, c] : v.chunks(MapView::GROUND)) tiles += c.items().size();
    size_t animated = 0;
    for (const auto& [k, list] : v.animated().chunks()) animated += list.size();
    EXPECT_GT(tiles, map->ground.size() / 2);
    EXPECT_GT(animated, 0u);
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

// Panning across the whole sample map keeps only a bounded number of chunk pictures,
// and what the view shows is drawn from them.
TEST(MapViewTest, PanningKeepsTheChunkCacheBounded) {
    auto map = sample_map();
    ASSERT_TRUE(map);
    MapView v;
    v.build(*map);
    auto canvas = engine::Canvas::offscreen(320, 180);
    ASSERT_TRUE(canvas);
    const float right = float((map->bounds.x + map->bounds.w) * 64), bottom = float((map->bounds.y + map->bounds.h) * 64);
    size_t most = 0;
    for (float y = 0; y < bottom; y += 1024)
        for (float x = 0; x < right; x += 1024) {
            v.draw(*canvas, {x, y, 320, 180}, {}, nullptr);
            most = std::max(most, v.cached_chunks());
            EXPECT_GE(v.cached_chunks(), 1u);
        }
    EXPECT_LE(most, MapView::MAX_CACHED_CHUNKS);
    EXPECT_GT(most, 4u);
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

engine::TextureRef plain_tile(engine::Pixel p) { return engine::Texture::from_image(engine::Image(64, 64, p)); }

// A chunk is copied without blending only when opaque tiles leave no pixel of it open:
// a hole, a see-through tile or a tile drawn at another size keeps it blended, and the
// background shows through the hole either way.
TEST(MapViewTest, OnlyChunksCoveredByOpaqueTilesAreSolid) {
    const engine::TextureRef opaque = plain_tile({40, 120, 60, 255}), glass = plain_tile({40, 120, 60, 128});
    auto grid = [&](int holes_at, const engine::TextureRef& odd, engine::Vec2 odd_size) {
        TileChunk c;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const int i = y * 3 + x;
                if (i == holes_at) continue;
                c.add({i == 4 ? odd : opaque, {x * 64.f, y * 64.f}, i == 4 ? odd_size : engine::Vec2{64, 64}, x == 1});
            }
        return c;
    };
    EXPECT_TRUE(grid(-1, opaque, {64, 64}).solid());
    EXPECT_FALSE(grid(-1, glass, {64, 64}).solid());
    EXPECT_FALSE(grid(-1, opaque, {60, 60}).solid());
    // Overlapping opaque tiles still cover it.
    TileChunk over = grid(-1, opaque, {64, 64});
    over.add({opaque, {32, 32}, {64, 64}});
    EXPECT_TRUE(over.solid());
    TileChunk holed = grid(2, opaque, {64, 64});
    EXPECT_FALSE(holed.solid());
    auto canvas = engine::Canvas::offscreen(192, 192);
    canvas->clear({1, 0, 0, 1});
    holed.draw(*canvas, {0, 0, 192, 192});
    const engine::Image img = canvas->read_pixels();
    EXPECT_EQ(img.get(150, 20), (engine::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(img.get(20, 20), (engine::Pixel{40, 120, 60, 255}));
    TileChunk solid = grid(-1, opaque, {64, 64});
    canvas->clear({1, 0, 0, 1});
    solid.draw(*canvas, {0, 0, 192, 192});
    EXPECT_EQ(canvas->read_pixels().get(150, 20), (engine::Pixel{40, 120, 60, 255}));
}

// Blocks of 4 x 4 cells: one with a hole blends, the full ones copy, one without tiles is
// skipped; drawn under a camera that puts the chunk's corner off the screen at a
// fraction of a pixel, the blocks meet without a seam.
TEST(MapViewTest, ChunkBlocksBlendOnlyWhereSomethingShowsThrough) {
    engine::Image striped(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) striped.set(x, y, {uint8_t(x * 4), uint8_t(y * 4), 90, 255});
    const engine::TextureRef tile = engine::Texture::from_image(std::move(striped));
    TileChunk c;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (!(x == 5 && y == 1) && !(x < 4 && y >= 4)) c.add({tile, {x * 64.f, y * 64.f}, {64, 64}});
    c.add({tile, {0, 7 * 64.f}, {64, 64}});  // keeps the extent square
    ASSERT_EQ(c.blocks().size(), 4u);
    EXPECT_EQ(c.blocks()[0].fill, TileChunk::Fill::solid);
    EXPECT_EQ(c.blocks()[1].fill, TileChunk::Fill::mixed);
    EXPECT_EQ(c.blocks()[2].fill, TileChunk::Fill::mixed);
    EXPECT_EQ(c.blocks()[3].fill, TileChunk::Fill::solid);
    EXPECT_FALSE(c.solid());

    auto canvas = engine::Canvas::offscreen(400, 400);
    canvas->clear({1, 0, 0, 1});
    canvas->push_transform({{-100.5f, -100.5f}, 1});
    c.draw(*canvas, {100.5f, 100.5f, 400, 400});
    canvas->pop_transform();
    const engine::Image img = canvas->read_pixels();
    // Device x maps to map x + 100.5, rounded down: each tile's stripes run on unbroken.
    for (int x = 0; x < 400; ++x) {
        const int map_x = x + 101;
        ASSERT_EQ(img.get(x, 50).r, uint8_t((map_x % 64) * 4)) << x;
    }
    EXPECT_EQ(img.get(229, 19), (engine::Pixel{255, 0, 0, 255}));  // the hole
    EXPECT_EQ(img.get(10, 300), (engine::Pixel{255, 0, 0, 255}));  // no tiles there
}

// The town's ground is opaque tiles edge to edge: its chunks are solid; the border layer
// is see-through transitions, never solid.
TEST(MapViewTest, TheSampleMapsGroundChunksAreSolid) {
    auto map = sample_map();
    ASSERT_TRUE(map);
    MapView v;
    v.build(*map);
    size_t solid = 0, ground = 0;
    for (const auto& [k, c] : v.chunks(MapView::GROUND)) solid += c.solid(), ++ground;
    EXPECT_GT(solid, ground / 2) << solid << " of " << ground;
    for (const auto& [k, c] : v.chunks(MapView::BORDER)) EXPECT_FALSE(c.solid());
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

// The town's ground with its border laid in draws exactly as the two layers drawn apart,
// also where something is painted between them (there the two stay apart), under a camera
// a fraction of a pixel off the grid.
TEST(MapViewTest, BorderLaidIntoTheGroundDrawsAsTheTwoLayersApart) {
    auto map = sample_map();
    ASSERT_TRUE(map);
    const engine::Rect view{float(map->start.x * 64 - 640) + 0.5f, float(map->start.y * 64 - 360) + 0.25f, 1280, 720};
    const engine::Rect painted{view.x + 300, view.y + 200, 400, 150};
    const engine::Rect everywhere{-1e7f, -1e7f, 2e7f, 2e7f};
    auto draw = [&](MapView& v, bool apart, bool paint) {
        auto canvas = engine::Canvas::offscreen(1280, 720);
        canvas->clear({1, 0, 1, 1});
        canvas->push_transform({{-view.x, -view.y}, 1});
        const engine::Rect between = apart ? everywhere : paint ? painted : engine::Rect{};
        v.draw_ground(*canvas, view, between);
        if (paint) canvas->fill_rect(painted, {1, 0.2f, 0, 0.7f});
        v.draw_border(*canvas, view, between);
        canvas->pop_transform();
        v.finish_frame();
        return canvas->read_pixels();
    };
    for (bool paint : {false, true}) {
        MapView laid, apart;
        laid.build(*map);
        apart.build(*map);
        const engine::Image a = draw(laid, false, paint), b = draw(apart, true, paint);
        // The border was laid in: ground chunks in view hold a picture with it beside their own.
        size_t laid_in = 0;
        for (const auto& [k, c] : laid.chunks(MapView::GROUND)) laid_in += c.cached() == 2;
        EXPECT_GT(laid_in, 0u);
        size_t differ = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) differ += !(a.get(x, y) == b.get(x, y));
        EXPECT_EQ(differ, 0u) << (paint ? "painted between" : "nothing between");
    }
}

// Chunk pictures made ahead of the view, a step a frame, draw the frame exactly as the two
// layers' pictures made at once and drawn apart, and the frame then makes none.
TEST(MapViewTest, PicturesMadeAheadAStepAFrameDrawAsThoseMadeAtOnce) {
    auto map = sample_map();
    ASSERT_TRUE(map);
    const engine::Rect view{float(map->start.x * 64 - 640) + 0.5f, float(map->start.y * 64 - 360) + 0.25f, 1280, 720};
    auto draw = [&](MapView& v, engine::Canvas& canvas, const engine::Rect& between) {
        canvas.clear({1, 0, 1, 1});
        canvas.push_transform({{-view.x, -view.y}, 1});
        v.draw_ground(canvas, view, between);
        v.draw_border(canvas, view, between);
        canvas.pop_transform();
        v.finish_frame();
        return canvas.read_pixels();
    };
    MapView ahead, at_once;
    ahead.build(*map);
    at_once.build(*map);
    auto canvas = engine::Canvas::offscreen(1280, 720), other = engine::Canvas::offscreen(1280, 720);
    int steps = 0;
    for (; steps < 1000 && ahead.make_ahead(*canvas, view); ++steps) {
        ahead.finish_frame();
        // No step makes a whole chunk's tiles.
        if (steps == 0) {
            EXPECT_EQ(ahead.cached_chunks(), 0u);
        }
    }
    const size_t made = ahead.cached_chunks();
    EXPECT_GT(made, 2u);
    EXPECT_GT(size_t(steps), 2 * made);
    const engine::Image a = draw(ahead, *canvas, {}), b = draw(at_once, *other, {-1e7f, -1e7f, 2e7f, 2e7f});
    EXPECT_EQ(ahead.cached_chunks(), made);
    size_t differ = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) differ += !(a.get(x, y) == b.get(x, y));
    EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace tavri
