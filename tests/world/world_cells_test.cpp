/*
 * Exercises the world's static data, from map parsing and door widening to path finding, safe
 * zones and the shop and skin tables. Rows drawn as text become JSON through picture_map,
 * WorldMap::parse reads that, and the Grid helper feeds the result to a WalkGrid. Table tests
 * write JSON to a temporary file and load it back, opening a LogCapture first where warnings are
 * checked. The closing test reads the packaged data instead, so it depends on the map and the shop
 * table agreeing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "world/cell_json.hpp"
#include "world/door_map.hpp"
#include "world/safe_zone.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/walk_grid.hpp"
#include "world/world_map.hpp"
#include "world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

// The unnamed stream is destroyed at the end of its statement, so the file is closed before its
// path is returned. A repeated name overwrites the earlier file. No directory is created: if the
// parent is absent, nothing is written.
std::string write_temp(const std::string& name, const std::string& text) {
    auto p = std::filesystem::temp_directory_path() / ("tavri_world_" + name);
    std::ofstream(p) << text;
    return p.string();
}

TEST(WorldMapTest, BoundsComeFromTileRowsOnly) {
    // The tile rows span x from -1 (object) to 9 (ground) and y from 3 (ground) to 7 (border),
    // giving 11 by 5 cells. The blocked cell at 50 and the shop at 80 would stretch that if they
    // counted.
    Json m = {{"ground", {{2, 3, 30, 40}, {9, 3, 30, 40}}},
              {"border", {{4, 7, 26, 1}}},
              {"objects", {{-1, 5, 25, 60, 1}}},
              {"blocked", {{50, 50}}},
              {"shops", {{80, 80}}}};
    auto map = WorldMap::parse(m);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->bounds, (engine::CellRect{-1, 3, 11, 5}));
    EXPECT_EQ(map->start, (Cell{0, 0}));
}

TEST(WorldMapTest, MissingRequiredKeyIsRefusedWithItsName) {
    for (const char* key : WorldMap::REQUIRED) {
        Json m = test::picture_map({"S.."});
        m.erase(key);
        std::string why;
        EXPECT_FALSE(WorldMap::parse(m, &why)) << key;
        EXPECT_NE(why.find(key), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(WorldMap::parse(Json(), &why));
    EXPECT_FALSE(why.empty());
}

TEST(WorldMapTest, MalformedRowsAreSkippedAndRealsTruncated) {
    Json m = test::picture_map({});
    // Two of the six rows survive: the first becomes cell (1, 2), and the last array is kept
    // despite its fifth element. A bad row is dropped without failing the whole parse.
    m["ground"] = Json::parse(R"([[1.9, 2.2, 30, 40], "x", [1], [3, 3, "p", 40], [4, 4, 30, 40, 0], null])");
    m["objects"] = Json::parse(R"([[5, 5, 25, 60, 0], [6, 6, 25, 60], [7, 7, 25, 60, 2]])");
    m["blocked"] = Json::parse(R"([[1, 2], [true, 2], "3,3"])");
    auto map = WorldMap::parse(m);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->ground.size(), 2u);
    EXPECT_EQ(map->ground[0].cell, (Cell{1, 2}));
    ASSERT_EQ(map->objects.size(), 3u);
    // A fifth element of 0 sorts like a missing one.
    EXPECT_FALSE(map->objects[0].over);
    EXPECT_FALSE(map->objects[1].over);
    EXPECT_TRUE(map->objects[2].over);
    EXPECT_EQ(map->blocked, (std::vector<Cell>{{1, 2}}));
}

TEST(WorldMapTest, WarehousesDefaultWhenMissingOrEmptyAndSignStandsOverTheMiddle) {
    struct Case {
        const char* name;
        Json warehouses;
        Cell sign;
    };
    const Cell defaults[] = {{9, 5}, {10, 5}, {11, 5}};
    // In order of x the own cells run (3,1), (3,9), (5,5), (8,2), and the sign takes the third,
    // (5,5). The third as listed is (3,1), so the order in the map data does not decide.
    for (const Case& c : {Case{"missing", Json(), {10, 5}}, Case{"empty", Json::array(), {10, 5}},
                          Case{"own", Json::parse("[[8,2],[3,9],[3,1],[5,5]]"), {5, 5}}}) {
        Json m = test::picture_map({"S"});
        if (!c.warehouses.is_null()) m["warehouses"] = c.warehouses;
        auto map = WorldMap::parse(m);
        ASSERT_TRUE(map);
        if (c.warehouses.is_null() || c.warehouses.empty()) {
            EXPECT_EQ(map->warehouses, std::vector<Cell>(std::begin(defaults), std::end(defaults))) << c.name;
        }
        EXPECT_EQ(map->warehouse_sign_cell(), c.sign) << c.name;
    }
}

TEST(CellJsonTest, KeysAndArrays) {
    EXPECT_EQ(CellJson::from_key("15,13"), (Cell{15, 13}));
    EXPECT_EQ(CellJson::from_key(" -2 , 7 "), (Cell{-2, 7}));
    for (const char* bad : {"", "15", "a,b", "1,2,3", "1.5,2", ",3", "99999999999,1"})
        EXPECT_FALSE(CellJson::from_key(bad)) << bad;
    // Arrays are more lenient than keys: -1.5 is cut toward zero to -1, while the key "1.5,2" is
    // refused. A value beyond the integer range still gives no cell.
    EXPECT_FALSE(CellJson::from_array(Json::parse("[1e300, 2]")));
    EXPECT_EQ(CellJson::from_array(Json::parse("[-1.5, 2.9]")), (Cell{-1, 2}));
}

TEST(DoorMapTest, Widening) {
    struct Case {
        const char* name;
        std::vector<std::pair<Cell, int>> doors;
        std::vector<Cell> blocked;
        std::vector<std::pair<Cell, int>> expect;  // every door cell with its shop
    };
    // A door spreads to its left and right, passing over cells that are blocked or already doors.
    // A cell wanted twice goes to the door added first: with doors at x=5 and x=7, x=6 goes to
    // shop 1 and shop 2 gains only x=8.
    const Case cases[] = {
        {"one door becomes three", {{{5, 5}, 1}}, {}, {{{5, 5}, 1}, {{4, 5}, 1}, {{6, 5}, 1}}},
        {"blocked left neighbour: right only", {{{5, 5}, 1}}, {{4, 5}}, {{{5, 5}, 1}, {{6, 5}, 1}}},
        {"two shops one cell apart: the first claims the middle",
         {{{5, 5}, 1}, {{7, 5}, 2}},
         {},
         {{{5, 5}, 1}, {{7, 5}, 2}, {{4, 5}, 1}, {{6, 5}, 1}, {{8, 5}, 2}}},
        {"adjacent doors keep their own values", {{{5, 5}, 1}, {{6, 5}, 2}}, {}, {{{5, 5}, 1}, {{6, 5}, 2}, {{4, 5}, 1}, {{7, 5}, 2}}},
    };
    for (const Case& c : cases) {
        DoorMap d;
        for (auto [cell, v] : c.doors) d.add(cell, v);
        d.widen([&](Cell x) { return std::find(c.blocked.begin(), c.blocked.end(), x) != c.blocked.end(); });
        ASSERT_EQ(d.size(), c.expect.size()) << c.name;
        for (auto [cell, v] : c.expect) {
            ASSERT_TRUE(d.find(cell)) << c.name << " " << cell.x;
            EXPECT_EQ(*d.find(cell), v) << c.name << " " << cell.x;
        }
    }
}

// Takes drawn rows through the steps the path tests share. The build comes last, once cells, doors
// and bounds are known. The parse result is dereferenced directly, so the rows must form a map
// that parse accepts.
struct Grid {
    WorldMap map;
    WalkGrid grid;
    explicit Grid(const std::vector<std::string>& rows, ShopStock stock = {}) : map(*WorldMap::parse(test::picture_map(rows))) {
        grid.read_cells(map);
        grid.read_doors(map, stock, SkinStock{});
        grid.build(map.bounds);
    }
};

TEST(WalkGridTest, SolidityFollowsGroundAndBlocked) {
    Grid g({".#. ", "S..."});
    EXPECT_TRUE(g.grid.is_walkable({0, 0}));
    EXPECT_FALSE(g.grid.is_walkable({1, 0}));  // ground, blocked
    EXPECT_TRUE(g.grid.astar.is_solid({1, 0}));
    EXPECT_FALSE(g.grid.is_walkable({3, 0}));  // no ground
    EXPECT_TRUE(g.grid.astar.is_solid({3, 0}));
    EXPECT_FALSE(g.grid.astar.is_solid({3, 1}));
    EXPECT_EQ(g.grid.find_path({0, 1}, {0, 1}), (std::vector<Cell>{{0, 1}}));
    EXPECT_TRUE(g.grid.find_path({0, 1}, {1, 0}).empty());
}

TEST(WalkGridTest, RentedLandAndSafeCellsNarrowWhoMayEnter) {
    Grid g({"S...."});
    // Set after the build and still obeyed: is_walkable asks can_enter at the time of the query,
    // so a change of access needs no rebuild.
    g.grid.can_enter = [](Cell c) { return c.x != 2; };
    SafeZone safe;
    safe.load_from(Json{{"safe_zones", {{"cells", {{3, 0}}}}}});
    g.grid.safe = &safe;
    EXPECT_FALSE(g.grid.is_walkable({2, 0}));
    EXPECT_TRUE(g.grid.is_walkable({3, 0}));
    EXPECT_FALSE(g.grid.monster_walkable({3, 0}));
    EXPECT_TRUE(g.grid.monster_walkable({4, 0}));
}

// A street with a shop door in its middle and a way round through a loop `depth` rows
// deep. The three door cells cost 25 each, so the straight walk costs 78; the loop costs
// 2 * depth + 6. A walk crosses the door only when the loop is dearer.
std::vector<std::string> street_with_loop(int depth) {
    // There are depth - 1 walled rows above the open bottom row, and a depth of 0 leaves no way
    // round. The straight walk enters six cells, three door cells at 25 and three plain ones at 1,
    // which makes the 78.
    std::vector<std::string> rows = {"S..h..."};
    for (int i = 1; i < depth; ++i) rows.push_back(".#####.");
    if (depth > 0) rows.push_back(".......");
    return rows;
}

TEST(WalkGridTest, DoorIsCrossedOnlyWhenTheDetourCostsMore) {
    struct Case {
        int depth;
        bool crosses;
    };
    // Depth 35 costs 2 * 35 + 6 = 76 and beats the door's 78; depth 37 costs 80 and loses. Depth
    // 36 would tie at 78, where either route is a cheapest one. These depths depend on the door
    // weight and must move with it.
    for (const Case& c : {Case{0, true}, Case{2, false}, Case{35, false}, Case{37, true}, Case{60, true}}) {
        Grid g(street_with_loop(c.depth));
        auto path = g.grid.find_path({0, 0}, {6, 0});
        ASSERT_FALSE(path.empty()) << c.depth;
        const bool crossed = std::any_of(path.begin(), path.end(), [&](Cell x) { return g.grid.shop_cells.contains(x); });
        EXPECT_EQ(crossed, c.crosses) << c.depth;
        // A door that is the goal is walked onto directly.
        EXPECT_EQ(g.grid.find_path({0, 0}, {3, 0}).size(), 4u) << c.depth;
    }
}

TEST(WalkGridTest, TableShopsComeBeforeTheMapsAndKeepTheSharedCell) {
    ShopStock stock;
    stock.shops.push_back({{4, 0}, ShopStock::shop_record(Json{{"name", "Toko Tabel"}})});
    Grid g({"S.h.t..."}, stock);  // map shop at x=2, table shop at x=4; x=3 lies between
    // The picture marks x=4 as plain ground; the table describes it.
    ASSERT_TRUE(g.grid.shop_cells.find({3, 0}));
    // Both shops want x=3 when they widen. The table's door takes it, which leaves the map's shop
    // at x=2 to spread only to x=1.
    EXPECT_EQ((*g.grid.shop_cells.find({3, 0}))["name"], "Toko Tabel");
    EXPECT_EQ((*g.grid.shop_cells.find({1, 0}))["name"], "Toko Item");
    EXPECT_FLOAT_EQ(g.grid.astar.weight({3, 0}), WalkGrid::TRIGGER_WEIGHT);
    EXPECT_FLOAT_EQ(g.grid.astar.weight({0, 0}), 1.f);
}

TEST(SafeZoneTest, RectanglesInAnyCornerOrderAreInclusive) {
    // The values are two opposite corners as x, y, x, y. All five forms cover x 2 to 4 and y 3 to
    // 5, so 3 * 3 = 9 cells; the last gets there by truncation.
    for (const char* rect : {"[2,3,4,5]", "[4,5,2,3]", "[2,5,4,3]", "[4,3,2,5]", "[2.7,3.2,4.9,5.1]"}) {
        SafeZone z;
        z.load_from(Json{{"safe_zones", {{"rects", Json::array({Json::parse(rect)})}}}});
        EXPECT_EQ(z.cells.size(), 9u) << rect;
        for (Cell c : {Cell{2, 3}, Cell{4, 5}, Cell{3, 4}, Cell{2, 5}}) EXPECT_TRUE(z.is_safe(c)) << rect;
        for (Cell c : {Cell{1, 3}, Cell{5, 5}, Cell{3, 6}, Cell{3, 2}}) EXPECT_FALSE(z.is_safe(c)) << rect;
    }
}

TEST(SafeZoneTest, SourcesNameAndDungeonFloors) {
    const std::string file = write_temp("safe.json", R"({"name": "Desa", "rects": [[0,0,1,1]], "cells": [[9,9]]})");
    {
        // The name is the default and not "Desa", so once the map has its own object nothing from
        // the file is mixed in. The two malformed cells are skipped.
        SafeZone z;  // the map's own object wins over the file
        z.load_from(Json{{"safe_zones", {{"cells", {{5, 5}, {"bad"}, {1}}}}}}, file);
        EXPECT_EQ(z.cells.size(), 1u);
        EXPECT_EQ(z.name, "Kota (Zona Aman)");
    }
    for (const Json& map : {Json::object(), Json{{"safe_zones", "not an object"}}}) {
        SafeZone z;
        z.load_from(map, file);
        EXPECT_EQ(z.name, "Desa");
        EXPECT_EQ(z.cells.size(), 5u);
    }
    {
        SafeZone z;
        z.cells = {{1, 1}};
        // The parent directory does not exist, so there is no file to load. The cell set
        // beforehand must still go, because a load replaces earlier contents even when it finds
        // nothing.
        z.load_from(Json::object(), write_temp("missing_dir/none.json", ""));
        EXPECT_TRUE(z.cells.empty());
        z.load_from(Json{{"safe_zones", {{"cells", {{7, 7}}}}}});
        z.on_dungeon_floor = [](Cell c) { return c.x == 7; };
        EXPECT_FALSE(z.is_safe({7, 7}));
    }
}

TEST(ShopStockTest, RecordsKeysAndRatio) {
    engine::LogCapture log;
    const std::string file = write_temp("shops.json", R"({
      "sell_ratio": 3,
      "default": {"name": "Kios", "items": {"1": 10, "2": 0}},
      "shops": {"4,5": {"name": "A", "items": {"1": 5, "3": -1}, "station": ""},
                "x,5": {"name": "B"},
                "6, 7": {"items": {}, "buys": ["herb", 3], "station": "smelter"}},
      "spell_shops": {"8,1": {}, "8;1": {"name": "C"}}})");
    ShopStock s = ShopStock::load(file);
    EXPECT_DOUBLE_EQ(s.sell_ratio, 1.0);
    EXPECT_EQ(s.default_shop["name"], "Kios");
    EXPECT_EQ(s.default_shop["items"], (Json{{"1", 10}}));
    ASSERT_EQ(s.shops.size(), 2u);
    EXPECT_EQ(s.shops[0].first, (Cell{4, 5}));
    EXPECT_EQ(s.shops[0].second["items"], (Json{{"1", 5}}));
    EXPECT_FALSE(s.shops[0].second.contains("station"));
    // A shop without a name takes the built-in "Toko Item", not the "Kios" of the table's own
    // default entry.
    EXPECT_EQ(s.shops[1].second["name"], "Toko Item");
    EXPECT_EQ(s.shops[1].second["buys"], (Json{"herb"}));
    EXPECT_EQ(s.shops[1].second["station"], "smelter");
    ASSERT_EQ(s.spell_shops.size(), 1u);
    EXPECT_EQ(s.spell_shops[0].second, "Guru Sihir");
    EXPECT_TRUE(log.contains("x,5", engine::LogLevel::Warning));
    EXPECT_TRUE(log.contains("8;1", engine::LogLevel::Warning));

    ShopStock none = ShopStock::load(write_temp("shops_bad.json", "[1,2"));
    EXPECT_DOUBLE_EQ(none.sell_ratio, 0.5);
    EXPECT_TRUE(none.shops.empty());
    EXPECT_EQ(none.default_shop["name"], "Toko Item");
}

TEST(SkinStockTest, PricesAndFemaleLooks) {
    engine::LogCapture log;
    // Skin b is dropped for its price of 0, which leaves two. Skin a has no look_f and gets its
    // look in that place, while c keeps its own.
    const std::string file = write_temp("skins.json", R"({"skins": {
      "a": {"name": "A", "price": 5, "look": {"body": 9}},
      "b": {"price": 0, "look": {"body": 9}},
      "c": {"price": 2, "look": {"body": 9}, "look_f": {"body": 23}}}})");
    SkinStock s = SkinStock::load(file);
    EXPECT_EQ(s.name, "Toko Skin");
    EXPECT_EQ(s.skins.size(), 2u);
    EXPECT_EQ(s.skins["a"]["look_f"], (Json{{"body", 9}}));
    EXPECT_EQ(s.skins["c"]["look_f"], (Json{{"body", 23}}));
    EXPECT_EQ(SkinStock::skin_look(s.skins["c"], "female"), (Json{{"body", 23}}));
    EXPECT_EQ(SkinStock::skin_look(s.skins["c"], "male"), (Json{{"body", 9}}));
    EXPECT_TRUE(log.contains("Harga skin tidak valid di " + file + ": b", engine::LogLevel::Warning));
}

TEST(SkinStockTest, LooksKeepOnlyLookKeysAndHexColours) {
    // Three of the eight keys survive: hair is cut to 7, hair_color loses its # but keeps its
    // letter case, and abc passes as a three-digit colour. The text "4" is not a number, red is
    // not hex, 12345 has five digits, and the last two are not look keys.
    SkinStock s = SkinStock::load(write_temp("skins_colours.json", R"({"skins": {"k": {"price": 9, "look": {
      "hair": 7.9, "face": "4", "hair_color": "#AbCdEf", "skin": "red", "body_color": "abc",
      "body_color2": "12345", "name": "x", "eye_color": "2d6ab0"}}}})"));
    EXPECT_EQ(s.skins["k"]["look"], (Json{{"hair", 7}, {"hair_color", "AbCdEf"}, {"body_color", "abc"}}));

    // A skin naming only its hair changes only the hair; the rest is the own look.
    const Json own = {{"body", 16}, {"face", 18}, {"hair", 3},        {"body_pack", 11}, {"face_pack", 11},
                      {"hair_pack", 10}, {"skin", "c68642"}, {"hair_color", "2b1b10"}, {"body_color", "2d7a3d"},
                      {"body_color2", "6b3a1e"}, {"name", "Ayu"}, {"eye_color", "7a4aa8"}};
    const Json worn = SkinStock::compose(own, Json{{"hair", 7}, {"hair_color", "AbCdEf"}});
    for (auto k : SkinStock::LOOK_KEYS) {
        const std::string key(k);
        if (key == "hair" || key == "hair_color") continue;
        EXPECT_EQ(worn[key], own[key]) << key;
    }
    EXPECT_EQ(worn["hair"], 7);
    EXPECT_EQ(worn["hair_color"], "AbCdEf");
    EXPECT_EQ(worn.size(), SkinStock::LOOK_KEYS.size()) << "name and eye colour stay in the character record";
    EXPECT_EQ(SkinStock::pick_look(Json::object())["hair"], 15);

    engine::LogCapture log;
    EXPECT_TRUE(SkinStock::load(write_temp("skins_broken.json", "[1,")).skins.empty());
    EXPECT_TRUE(log.contains("tidak valid", engine::LogLevel::Warning));
}

TEST(PackagedTablesTest, ShopDoorsOfTheSampleTownAreOnItsMap) {
    // Loading without a path reads the default tables. A table shop whose cell is missing from the
    // map's shops would put a door where the map has none.
    auto map = WorldMap::parse(*engine::load_json_file(std::string(TAVRI_TEST_PACKAGE_DIR) + "/data/peta_baru.json"));
    ASSERT_TRUE(map);
    ShopStock stock = ShopStock::load();
    ASSERT_FALSE(stock.shops.empty());
    for (const auto& [cell, shop] : stock.shops)
        EXPECT_NE(std::find(map->shops.begin(), map->shops.end(), cell), map->shops.end()) << shop["name"];
    EXPECT_FALSE(SkinStock::load().skins.empty());
    SafeZone z;
    z.load_from(Json::object());
    EXPECT_TRUE(z.is_safe(map->start));
}

}  // namespace
}  // namespace tavri
