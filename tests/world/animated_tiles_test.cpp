/*
 * Checks which frame an animated tile shows at a given clock time, and which tiles advance()
 * reports through its callback as the player moves. Tiles are added with a sprite index, a pack
 * and a JSON frame list, and grouped by chunks of 16 cells.
 */
#include <gtest/gtest.h>

#include <map>

#include "world/animated_tiles.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

const Json FRAMES = Json::parse(R"([{"id": 10, "p": 100}, {"id": 11, "p": 100}, {"id": 12}])");

TEST(AnimatedTilesTest, FrameFollowsTheProgramClock) {
    AnimatedTiles a;
    a.add({0, 0}, 0, 26, FRAMES);
    const auto& e = a.chunks().begin()->second[0];
    // 100 + 100 + 150: the last frame names no "p" and counts as 150 ms.
    EXPECT_EQ(e.cycle, 350);
    struct Case {
        int64_t ms;
        size_t frame;
    };
    // The last case wraps: 1170 is three cycles of 350 and 120 more, inside the second frame.
    for (Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{199, 1}, Case{200, 2}, Case{349, 2}, Case{350, 0},
                   Case{1050 + 120, 1}})
        EXPECT_EQ(AnimatedTiles::frame_at(e, c.ms), c.frame) << c.ms;
}

// The player stands in chunk (0, 0); tiles two chunks away still move, three freeze.
TEST(AnimatedTilesTest, OnlyChunksWithinTwoOfThePlayerAdvance) {
    AnimatedTiles a;
    // By x these lie in chunks 0, 2, -2 and 3; the last is beyond three chunks up.
    const std::vector<Cell> cells = {{5, 5}, {2 * 16 + 15, 0}, {-2 * 16, -2 * 16}, {3 * 16, 0}, {0, -3 * 16 - 1}};
    for (size_t i = 0; i < cells.size(); ++i) a.add(cells[i], i, 26, FRAMES);
    std::map<size_t, int64_t> shown;
    auto apply = [&](size_t s, int64_t pack, int64_t id) {
        EXPECT_EQ(pack, 26);
        shown[s] = id;
    };
    EXPECT_FALSE(a.advance(0.05, 150, {3, 3}, apply));  // below the 10 Hz step
    EXPECT_TRUE(shown.empty());
    // The two calls of 0.05 s add up to the 0.1 s step.
    EXPECT_TRUE(a.advance(0.05, 150, {3, 3}, apply));
    EXPECT_EQ(shown, (std::map<size_t, int64_t>{{0, 11}, {1, 11}, {2, 11}}));
    shown.clear();
    EXPECT_TRUE(a.advance(0.1, 160, {3, 3}, apply));  // same frame: nothing changes
    EXPECT_TRUE(shown.empty());
    // Walking over to chunk (1, 0) brings the far tile into reach.
    EXPECT_TRUE(a.advance(0.1, 250, {16, 0}, apply));
    // Tile 2, in chunk -2, is now three chunks away and stays out.
    EXPECT_EQ(shown, (std::map<size_t, int64_t>{{0, 12}, {1, 12}, {3, 12}}));
}

TEST(AnimatedTilesTest, OddFrameListsStayDrawable) {
    AnimatedTiles a;
    a.add({0, 0}, 0, 1, Json::parse(R"([{"id": 1, "p": 0}, {"id": 2, "p": -5}])"));
    a.add({0, 0}, 1, 1, Json::array());
    a.add({0, 0}, 2, 1, Json("nonsense"));
    int calls = 0;
    for (int i = 0; i < 10; ++i) a.advance(0.1, i * 7, {0, 0}, [&](size_t, int64_t, int64_t) { ++calls; });
    EXPECT_GT(calls, 0);
    EXPECT_GE(a.chunks().begin()->second[0].cycle, 1);
}

}  // namespace
}  // namespace tavri
