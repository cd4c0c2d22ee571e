// The minimap: its pictures made from the map's tiles and a floor's cells, the view held
// inside the picture at the map's edge, the markers inside and outside a floor, and the
// slide and handle of the panel in the head-up display.
#include <gtest/gtest.h>

#include "../hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/mini_map.hpp"
#include "screens/hud/minimap_view.hpp"
#include "world/world_map.hpp"

namespace tavri::test {
namespace {

using engine::Color;
using engine::Json;
using V = MinimapView;

constexpr Color GRASS{0.2f, 0.6f, 0.2f, 1}, ROCK{0.6f, 0.5f, 0.4f, 1};

// Takes the place of real tile pictures: the pack alone picks the colour and the tile id is
// ignored, so the wanted pixels follow from the test's own data.
Color colour_of(int64_t pack, int64_t) { return pack == 1 ? GRASS : ROCK; }

void expect_pixel(const engine::Image& img, int x, int y, Color c) {
    // The wanted colour is turned into a pixel first, so the comparison is exact and needs no
    // tolerance.
    const engine::Pixel p = img.get(x, y), want = engine::Pixel::from(c);
    EXPECT_EQ(p, want) << x << "," << y << " is " << int(p.r) << " " << int(p.g) << " " << int(p.b);
}

TEST(MinimapPictureTest, AnObjectDarkensOverTheGroundColour) {
    // A row holds x, y, pack and tile id: ground of pack 1 on cells (0, 0) and (1, 0), and an
    // object of pack 2 on the second.
    auto map = WorldMap::parse(Json{{"ground", {{0, 0, 1, 5}, {1, 0, 1, 5}}},
                                    {"border", Json::array()},
                                    {"objects", {{1, 0, 2, 9}}},
                                    {"blocked", Json::array()}});
    ASSERT_TRUE(map);
    const V::Picture p = V::world_picture(*map, colour_of);
    // A margin of 17 cells on each side turns the 2 x 1 map into 36 x 35. One cell is one pixel,
    // so map cell (0, 0) is pixel (17, 17).
    EXPECT_EQ(p.rect, (engine::CellRect{-17, -17, 2 + 34, 1 + 34}));
    expect_pixel(p.image, 17, 17, GRASS);
    expect_pixel(p.image, 18, 17, V::darken(ROCK, 0.15f));
    expect_pixel(p.image, 0, 0, {0.04f, 0.04f, 0.06f, 1});
}

TEST(MinimapPictureTest, AFloorShowsItsCellsAndTheWallsAroundThem) {
    const std::unordered_set<engine::Cell> cells = {{101, 1}, {102, 1}};
    const V::Picture p = V::floor_picture({100, 0, 4, 3}, cells, Json{{"floor", {{1, 3}, {1, 4}}}}, colour_of);
    EXPECT_EQ(p.rect.x, 100 - 17);
    // Offsets from world cells to pixels: cell 101 lands on 101 + 17 - 100 = 18.
    const int ox = 17 - 100, oy = 17;
    expect_pixel(p.image, 101 + ox, 1 + oy, V::lighten(GRASS, 0.12f));
    // (100, 0) touches floor cell (101, 1) only at a corner and is still a wall, as is (103, 2)
    // next to (102, 1). (104, 1) is two cells away and keeps the background.
    expect_pixel(p.image, 100 + ox, 0 + oy, V::darken(ROCK, 0.35f));
    expect_pixel(p.image, 103 + ox, 2 + oy, V::darken(ROCK, 0.35f));
    expect_pixel(p.image, 104 + ox, 1 + oy, {0.02f, 0.02f, 0.03f, 1});
}

TEST(MinimapPictureTest, TheAverageLooksAtOpaquePixelsOnly) {
    engine::Image atlas(4, 4, engine::Pixel{0, 0, 0, 0});
    atlas.set(0, 0, {255, 0, 0, 255});
    atlas.set(2, 2, {0, 0, 255, 255});
    atlas.set(1, 1, {0, 255, 0, 255});  // not on the every-second grid
    // The samples are at x and y of 0 and 2. Two of these four pixels are opaque, one red and one
    // blue, which gives 0.5 each; counting the clear ones would give 0.25.
    const Color c = V::average(atlas, 0, 0, 4, 4);
    EXPECT_NEAR(c.r, 0.5f, 1e-3);
    EXPECT_NEAR(c.g, 0.f, 1e-3);
    EXPECT_NEAR(c.b, 0.5f, 1e-3);
    EXPECT_EQ(V::average(atlas, 10, 10, 4, 4), V::GREY) << "a region outside the atlas";
}

// The player's marker is the last in the list. The pointer leads into the caller's vector, so it
// must not be used after that vector is gone.
const V::Marker* player_marker(const std::vector<V::Marker>& ms) {
    return ms.empty() ? nullptr : &ms.back();
}

TEST(MinimapViewTest, AtTheMapsEdgeTheViewStopsAndThePlayerMovesOffCentre) {
    const engine::CellRect rect{-17, -17, 74, 74};
    V::Scene s;
    s.player = {20.5f, 20.5f};
    engine::Vec2 o = V::origin(s.player, rect);
    // The view spans 30 cells, so it starts at 20.5 - 15 = 5.5. At 4 pixels a cell the player is
    // at 15 * 4 = 60.
    EXPECT_EQ(o, (engine::Vec2{5.5f, 5.5f}));
    const auto centred = V::markers(s, o, 0);
    ASSERT_NE(player_marker(centred), nullptr);
    EXPECT_EQ(player_marker(centred)->centre, (engine::Vec2{60, 60}));

    s.player = {-15.5f, 3.5f};
    o = V::origin(s.player, rect);
    // -15.5 - 15 = -30.5 would be left of the picture and is held at -17, which puts the marker at
    // (-15.5 + 17) * 4 = 6. In y, 3.5 - 15 = -11.5 fits, so the marker stays at 60.
    EXPECT_EQ(o, (engine::Vec2{-17, -11.5f}));
    const auto clamped = V::markers(s, o, 0);  // kept: the marker points into it
    const V::Marker* m = player_marker(clamped);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->centre, (engine::Vec2{6, 60}));
    EXPECT_EQ(m->side, 5);
    EXPECT_EQ(V::origin({20.6f, 20.55f}, rect), (engine::Vec2{5.5f, 5.5f})) << "a quarter cell is the step";
}

TEST(MinimapViewTest, InsideAFloorOnlyDungeonMonstersAndNodesAndTheFloorsMarkersShow) {
    V::Scene s;
    s.player = {115.5f, 10.5f};
    s.exits = {{112, 10}};
    s.shops = {{113, 10}};
    // In these rows the second flag marks a dead monster and the third a dungeon monster, so one
    // is outdoors, one is alive in the dungeon and one is dead there.
    s.monsters = {{{114, 10}, false, false, false, false}, {{116, 10}, false, false, true, false},
                  {{117, 10}, false, true, true, false}};
    s.nodes = {{{118, 10}, "ore", false, false, true}, {{119, 10}, "wood", false, false, false}};
    // These positions are in pixels, 64 to a cell, while the rest of the scene is given in cells.
    s.others = {{113 * 64.f, 12 * 64.f}};
    const engine::Vec2 o{100.5f, -4.5f};
    auto count_colour = [](const std::vector<V::Marker>& ms, Color c) {
        // Markers are told apart by colour alone, which works because the six colours below all
        // differ.
        return std::count_if(ms.begin(), ms.end(), [&](const V::Marker& m) { return m.color == c; });
    };
    const Color red{1.f, 0.2f, 0.2f, 1}, exit{1, 0.9f, 0.4f, 1}, shop{1, 0.8f, 0.2f, 1};
    const Color ore{0.75f, 0.85f, 1.f, 1}, wood{0.6f, 0.4f, 0.2f, 1}, other{0.4f, 1.f, 0.4f, 1};

    s.inside = true;
    auto ms = V::markers(s, o, 0);
    EXPECT_EQ(count_colour(ms, red), 1) << "the monster without the dungeon flag and the dead one are hidden";
    EXPECT_EQ(count_colour(ms, exit), 1);
    EXPECT_EQ(count_colour(ms, shop), 0);
    EXPECT_EQ(count_colour(ms, ore), 1);
    EXPECT_EQ(count_colour(ms, wood), 0);
    EXPECT_EQ(count_colour(ms, other), 0);

    s.inside = false;
    ms = V::markers(s, o, 0);
    EXPECT_EQ(count_colour(ms, red), 1) << "the outdoor monster";
    EXPECT_EQ(count_colour(ms, exit), 0);
    EXPECT_EQ(count_colour(ms, shop), 1);
    EXPECT_EQ(count_colour(ms, wood), 1);
    EXPECT_EQ(count_colour(ms, ore), 0);
    EXPECT_EQ(count_colour(ms, other), 1);
}

class MinimapHudTest : public HudTest {
protected:
    MiniMap* map() {
        // Finds the minimap by its type among the layer's children; the result is null if there is
        // none, and the test checks that first.
        for (auto& c : hud->layer().children())
            if (auto* m = dynamic_cast<MiniMap*>(c.get())) return m;
        return nullptr;
    }
};

TEST_F(MinimapHudTest, TheKeyTogglesTheSlideAndTheOwnHandleStaysHiddenBesideTheTab) {
    MiniMap* m = map();
    ASSERT_NE(m, nullptr) << "the table holds the minimap, not a stand-in";
    EXPECT_EQ(m->name, "MiniMap");
    EXPECT_TRUE(m->external_handle);
    EXPECT_FALSE(m->handle().visible);
    // The open state is shared and may be left over from another test, so it is toggled only if
    // closed.
    if (!MiniMap::open_state()) hud->toggle_minimap();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_DOUBLE_EQ(m->slide(), 1.0);
    EXPECT_TRUE(hud->screens().minimap().is_open());
    EXPECT_EQ(m->name_label().text(), "Zodava");
    EXPECT_FALSE(m->inside());

    hud->action("toggle_minimap");
    // After a single frame the slide has to be strictly between its ends, which shows that the
    // panel moves over time and does not jump.
    frame();
    EXPECT_LT(m->slide(), 1.0);
    EXPECT_GT(m->slide(), 0.0);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_DOUBLE_EQ(m->slide(), 0.0);
    EXPECT_FALSE(m->panel().visible);
    EXPECT_FALSE(m->handle().visible);
    // Opens the minimap again, so the shared state is known when the test ends.
    hud->toggle_minimap();
    EXPECT_TRUE(MiniMap::open_state());
}

}  // namespace
}  // namespace tavri::test
