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
