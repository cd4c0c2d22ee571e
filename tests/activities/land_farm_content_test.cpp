// The packaged farming table, land rules and sample map agree: every crop grows from a
// seed of the item table into a crop item with three pictures, the field's plots lie on
// open ground, the kit's items exist, and every land can be left by its door while the
// keeper stands outside every land.
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "activities/farming_table.hpp"
#include "activities/rent_land_config.hpp"
#include "core/assets.hpp"
#include "core/items.hpp"
#include "engine/core/paths.hpp"
#include "world/cell_json.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class LandFarmContent : public ::testing::Test {
protected:
    void SetUp() override {
        Items::instance().load();
        Assets::instance().load();
        map = engine::load_json_file(engine::data_path("data/peta_baru.json")).value_or(Json());
        ASSERT_TRUE(map.is_object());
        for (const Json& g : engine::json_array(map, "ground"))
            if (auto c = CellJson::from_array(g)) ground.insert(*c);
        for (const Json& b : engine::json_array(map, "blocked"))
            if (auto c = CellJson::from_array(b)) blocked.insert(*c);
    }
    bool open(Cell c) const { return ground.count(c) && !blocked.count(c); }

    Json map;
    std::unordered_set<Cell> ground, blocked;
};

TEST_F(LandFarmContent, EveryCropGrowsFromASoldSeedIntoACropItemWithItsPictures) {
    const FarmingTable t = FarmingTable::load();
    ASSERT_TRUE(t.on);
    ASSERT_FALSE(t.crops.empty());
    const Items& items = Items::instance();
    std::set<int64_t> seeds;
    for (const auto& c : t.crops) {
        EXPECT_TRUE(items.exists(c.seed)) << c.id;
        EXPECT_TRUE(engine::json_bool(items.get_item(c.item), "crop", false)) << c.id << " harvests " << c.item;
        EXPECT_TRUE(seeds.insert(c.seed).second) << c.id << " shares its seed";
        EXPECT_LE(c.yield_min, c.yield_max) << c.id;
        ASSERT_EQ(c.stages.size(), 3u) << c.id;
        for (const auto& s : c.stages) EXPECT_FALSE(Assets::instance().static_sprite(s.first, s.second).empty()) << c.id;
    }
    for (const auto& s : {t.soil_dry, t.soil_tilled}) EXPECT_FALSE(Assets::instance().static_sprite(s.first, s.second).empty());
    int hoes = 0, sickles = 0;
    for (auto it = items.defs().begin(); it != items.defs().end(); ++it) {
        hoes += engine::json_str(it.value(), "ftool", "") == "hoe";
        sickles += engine::json_str(it.value(), "ftool", "") == "sickle";
    }
    EXPECT_GT(hoes, 0);
    EXPECT_GT(sickles, 0);
}

TEST_F(LandFarmContent, ThePlotsLieOnOpenGroundAndSomeOnEachLand) {
    const auto plots = CellJson::list(engine::json_array(map, "farm_plots"));
    ASSERT_FALSE(plots.empty());
    for (Cell c : plots) EXPECT_TRUE(open(c)) << c.x << "," << c.y;
    const Json& lands = engine::json_array(map, "rent_lands");
    ASSERT_FALSE(lands.empty());
    const RentLandConfig cfg = RentLandConfig::load();
    for (const Json& l : lands) {
        const auto cells = CellJson::list(engine::json_array(l, "cells"));
        std::unordered_set<Cell> own(cells.begin(), cells.end());
        int on_land = 0;
        for (Cell c : plots) on_land += own.count(c) > 0;
        EXPECT_GT(on_land, 0) << "land " << l["id"];
        // Someone put out of the land has a side of a door to stand on.
        bool way_out = false;
        for (Cell d : CellJson::list(engine::json_array(l, "triggers")))
            for (Cell s : {Cell{d.x - 1, d.y}, Cell{d.x + 1, d.y}, Cell{d.x, d.y - 1}, Cell{d.x, d.y + 1}})
                way_out = way_out || (open(s) && !own.count(s));
        EXPECT_TRUE(way_out) << "land " << l["id"];
        EXPECT_FALSE(own.count(cfg.npc_cell)) << "the keeper stands on land " << l["id"];
    }
    ASSERT_TRUE(cfg.has_npc);
    EXPECT_TRUE(open(cfg.npc_cell));
    EXPECT_FALSE(cfg.plans.empty());
    for (const auto& [item, n] : cfg.farm_kit) EXPECT_TRUE(Items::instance().exists(item)) << item;
}

}  // namespace
}  // namespace tavri
