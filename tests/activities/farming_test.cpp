/*
 * Tests farming with an object of their own, built over a real world from a small crop table. The
 * field is not held by that object: each plot's record lies in the Inventory singleton under its
 * cell's key, and growth is worked out from the planting time and the wall clock. Tests can
 * therefore write a record, move the clock or change the character and then ask for the plot's
 * state. Acting on a plot goes through interact, which works at once from a neighbouring cell and
 * otherwise starts a walk that on_step finishes.
 */
#include "activities/farming.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "activities/rent_land.hpp"
#include "core/inventory.hpp"
#include "engine/core/paths.hpp"
#include "support/held_input.hpp"
#include "world/player_movement.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

// The table below and the bag checks share these ids. HOE and SICKLE do not appear in the table;
// farming knows them by itself.
constexpr int64_t HOE = 720, SICKLE = 721, WHEAT_SEED = 700, WHEAT = 740, TOMATO_SEED = 703;

//   x 01234567
const std::vector<std::string> ROWS = {
    "S.......",  // 0
    "........",  // 1
    ".....#..",  // 2
    "........",  // 3
};

// Wheat ripens in 60 s, so seconds turn easily into percent, and its yield of 3 to 3 makes the
// harvest exact. Tomato needs level 3 and leaves out yield and stages, which a crop entry may do.
Json table_json() {
    return {{"crops", Json::array({{{"id", "gandum"}, {"name", "Gandum"}, {"seed", WHEAT_SEED}, {"item", WHEAT},
                                    {"grow", 60}, {"yield", {3, 3}}, {"xp", 5},
                                    {"stages", Json::array({{25, 160}, {25, 161}, {25, 162}})}},
                                   {{"id", "tomat"}, {"name", "Tomat"}, {"seed", TOMATO_SEED}, {"item", 743},
                                    {"grow", 420}, {"min_level", 3}, {"xp", 14}}})},
            {"seed_back", 0.0}};
}

class FarmingTest : public test::WorldSceneTest {
protected:
    // The world belongs to the scene tree; this pointer is replaced with each world that make
    // enters.
    World* w = nullptr;
    // Holds a reference to the world, so it has to be destroyed before that world is.
    std::unique_ptr<Farming> farm;
    // Collects the floating texts that the hook in make receives, oldest first.
    std::vector<std::string> floats;

    void SetUp() override {
        WorldSceneTest::SetUp();
        // Each test starts from a new character: the world loads the save by name.
        std::filesystem::remove(Inventory::save_path("Petani"));
        Inventory::instance().load_from_dict({{"name", "Petani"}});
    }
    void TearDown() override {
        farm.reset();
        WorldSceneTest::TearDown();
    }
    // Of the seven default cells three become plots: {2, 0}, {3, 0} and {4, 0}. The others are a
    // blocked cell, a cell with a node, one without ground and a repeat of {2, 0}.
    Farming& make(Json map_plots = Json::array({{2, 0}, {3, 0}, {4, 0}, {5, 2}, {6, 3}, {9, 9}, {2, 0}}),
                  Json table = table_json()) {
        // The old farm goes before its world is replaced. A reference from an earlier call to make
        // is dead from here on.
        farm.reset();
        Json map = test::picture_map(ROWS);
        // A null list leaves the key out of the map altogether, which is what makes farming turn
        // to the table's field.
        if (!map_plots.is_null()) map["farm_plots"] = map_plots;
        w = enter_map(map, "Petani");
        EXPECT_TRUE(w && w->built());
        farm = std::make_unique<Farming>(*w);
        // A fixed seed makes the random parts the same on each run.
        farm->rng.seed(7);
        farm->hooks.float_text = [this](engine::Vec2, const std::string& t, engine::Color, int) { floats.push_back(t); };
        // Has to be set before build, which asks it for the cells to leave out.
        farm->hooks.node_on = [](Cell c) { return c == Cell{6, 3}; };
        farm->build(FarmingTable::from(table));
        return *farm;
    }
    std::string last_line() const { return w->chat_lines().empty() ? "" : w->chat_lines().back().text; }
    Inventory& inv() { return Inventory::instance(); }
};

TEST_F(FarmingTest, PlotsSkipMissingGroundBlockedCellsAndNodes) {
    Farming& f = make();
    EXPECT_EQ(f.plots().size(), 3u);
    EXPECT_TRUE(f.is_plot({2, 0}));
    EXPECT_FALSE(f.is_plot({5, 2}));  // blocked
    EXPECT_FALSE(f.is_plot({6, 3}));  // a node stands there
    EXPECT_FALSE(f.is_plot({9, 9}));  // no ground
    // Plots do not block walking.
    EXPECT_TRUE(w->is_walkable({3, 0}));

    // Without the map's list the table's field is used; without a table there is no farming.
    Json t = table_json();
    // Three columns and two rows from {1, 1} give x 1 to 3 and y 1 to 2, six plots, with {3, 2} as
    // the last corner.
    t["field"] = {{"x", 1}, {"y", 1}, {"cols", 3}, {"rows", 2}};
    Farming& g = make(Json(), t);
    EXPECT_EQ(g.plots().size(), 6u);
    EXPECT_TRUE(g.is_plot({3, 2}));
    // A table that is not an object turns farming off even though the map lists a plot, and taps
    // are then left to the world.
    Farming& off = make(Json::array({{2, 0}}), Json("not a table"));
    EXPECT_TRUE(off.plots().empty());
    EXPECT_FALSE(off.interact({2, 0}));
}

TEST_F(FarmingTest, TillPlantGrowAndHarvestOnTheWallClock) {
    Farming& f = make();
    const Cell plot{2, 0};
    // The player stands beside the plot, so interact acts at once and starts no walk.
    w->movement().place({1, 0});
    // False hands the tap back to the world; the chat line is written all the same.
    EXPECT_FALSE(f.interact(plot));
    EXPECT_EQ(last_line(), "Petak kering. Butuh Cangkul untuk menggemburkan tanah (dijual di Toko Umum).");

    inv().add_item(HOE, 1, true);
    EXPECT_TRUE(f.interact(plot));
    EXPECT_EQ(f.state_of(plot), Farming::tilled);
    // Tilled soil is saved as state 1 alone, with no crop and no time.
    EXPECT_EQ(inv().farm[Farming::key(plot)], (Json{{"s", 1}}));
    EXPECT_EQ(inv().farm_xp, 1);
    EXPECT_EQ(floats.back(), "Tanah digemburkan");
    EXPECT_TRUE(std::filesystem::exists(Inventory::save_path("Petani")));

    // Soil that is already tilled now asks for seeds, and without one no menu opens.
    EXPECT_FALSE(f.interact(plot));
    EXPECT_EQ(last_line(), "Kamu tidak punya benih. Beli benih di Toko Umum.");
    inv().add_item(WHEAT_SEED, 2);

    // The seed menu lists every crop (its window holds the input, see the world test).
    EXPECT_TRUE(f.interact(plot));
    EXPECT_TRUE(f.menu_open());
    const auto choices = f.seed_choices();
    // Crops the player cannot plant are listed too, but disabled: tomato lacks both the seed and
    // the level.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].text, "Gandum  x2   (1m 00s)");
    EXPECT_TRUE(choices[0].enabled);
    EXPECT_EQ(choices[1].text, "Tomat  x0   (7m 00s  Lv3)");
    EXPECT_FALSE(choices[1].enabled);
    EXPECT_EQ(choices[1].tooltip, "Butuh level bertani 3");
    EXPECT_EQ(f.menu_title_line(), "Level Bertani 1   (XP 1)");
    // Planting goes by the crop's id, on the plot whose tap opened the menu.
    f.choose("gandum");
    EXPECT_FALSE(f.menu_open());
    EXPECT_EQ(inv().bag_count(WHEAT_SEED), 1);
    EXPECT_EQ(f.state_of(plot), Farming::growing);
    EXPECT_EQ(floats.back(), "Menanam Gandum");

    // Growing: tapping tells the state and lets the world walk on.
    clock.advance(30);
    EXPECT_FALSE(f.interact(plot));
    // 30 of 60 s have passed, so half is done and 30 s remain.
    EXPECT_EQ(last_line(), "Gandum: 50% (sisa 30s)");

    clock.advance(30);
    // Ripe at exactly 60 s, not a moment after.
    EXPECT_EQ(f.state_of(plot), Farming::ripe);
    EXPECT_TRUE(f.interact(plot));
    EXPECT_EQ(inv().bag_count(WHEAT), 3);
    // A harvest sets the plot back to dry, so it has to be hoed again before the next seed.
    EXPECT_EQ(f.state_of(plot), Farming::dry);
    // 1 for tilling and 5 for the wheat; planting gave nothing.
    EXPECT_EQ(inv().farm_xp, 6);
    EXPECT_EQ(last_line(), "Panen Gandum x3. Cangkul lagi lahannya sebelum menanam.");
    EXPECT_EQ(floats.back(), "+3 Gandum");
}

TEST_F(FarmingTest, GrowthStagesAndLabelsFollowTheClock) {
    Farming& f = make();
    const Cell plot{2, 0};
    inv().farm[Farming::key(plot)] = {{"s", 1}};
    inv().add_item(WHEAT_SEED, 1);
    f.plant(plot, "gandum");
    // The percent is rounded down: 8.9 of 60 s is 14.8 and shows 14%. The picture changes at 15%
    // (9 s) and 45% (27 s), and stage 2 comes with ripeness. The rows sit on both sides of those
    // edges, and 600 s shows that a ripe crop stays ripe.
    struct Case {
        double at;
        int state, stage;
        const char* label;
    } cases[] = {{0, Farming::growing, Farming::SEED_STAGE, "0%"}, {8.9, Farming::growing, Farming::SEED_STAGE, "14%"},
                 {9, Farming::growing, 0, "15%"},  {26.9, Farming::growing, 0, "44%"},
                 {27, Farming::growing, 1, "45%"}, {59.9, Farming::growing, 1, "99%"},
                 {60, Farming::ripe, 2, "Panen!"}, {600, Farming::ripe, 2, "Panen!"}};
    const double t0 = clock.unix;
    f.process(1.0);
    for (const auto& c : cases) {
        // Set from the planting time rather than advanced, so the rows do not depend on one
        // another.
        clock.unix = t0 + c.at;
        // The plot's state, stage and label are stored at a redraw, so a whole redraw interval has
        // to pass before they are read.
        f.process(Farming::REDRAW_EVERY);
        const Farming::Plot& p = f.plots().at(plot);
        EXPECT_EQ(p.state, c.state) << c.at;
        EXPECT_EQ(p.stage, c.stage) << c.at;
        EXPECT_EQ(p.label, c.label) << c.at;
    }
    // A crop no longer in the table is tilled soil that can be planted over.
    inv().farm[Farming::key(plot)]["crop"] = "hilang";
    EXPECT_EQ(f.state_of(plot), Farming::tilled);
}

TEST_F(FarmingTest, ACropLeftWhileAwayIsRipeOnReturnAndEachCharacterHasItsOwnField) {
    Farming& f = make();
    const Cell plot{3, 0};
    inv().add_item(WHEAT_SEED, 1);
    inv().farm[Farming::key(plot)] = {{"s", 1}};
    f.plant(plot, "gandum");
    // The snapshot carries the planting time, which is all that growth needs while another
    // character is loaded.
    const Json saved = inv().to_dict();
    Inventory::instance().load_from_dict({{"name", "Tetangga"}});
    // The same farm object now reads the new character's record, without a rebuild.
    EXPECT_EQ(f.state_of(plot), Farming::dry);
    // An hour passes while the crop's owner is not loaded, far more than the 60 s wheat needs.
    clock.advance(3600);
    Inventory::instance().load_from_dict({{"name", "Petani"}}, saved);
    EXPECT_EQ(f.state_of(plot), Farming::ripe);
}

TEST_F(FarmingTest, RefusalsAndLocksLeaveThePlotAlone) {
    Farming& f = make();
    inv().add_item(HOE, 1, true);
    w->movement().place({1, 0});
    EXPECT_FALSE(f.interact({7, 3}));  // no plot
    w->player_dead = true;
    EXPECT_FALSE(f.interact({2, 0}));
    w->player_dead = false;
    {
        // The lock lasts as long as this object, so the braces end it before the checks that
        // follow.
        test::HeldInput held(*w);
        EXPECT_FALSE(f.interact({2, 0}));
    }
    EXPECT_EQ(f.state_of({2, 0}), Farming::dry);

    // Planting refuses a low level and a missing seed.
    inv().farm[Farming::key({2, 0})] = {{"s", 1}};
    // With a tomato seed in the bag, the level is the one thing left that can refuse.
    inv().add_item(TOMATO_SEED, 1);
    f.plant({2, 0}, "tomat");
    EXPECT_EQ(last_line(), "Butuh level bertani 3 untuk menanam Tomat.");
    f.plant({2, 0}, "gandum");
    EXPECT_EQ(last_line(), "Benih Gandum habis.");
    // An unknown id plants nothing, and the soil stays tilled.
    f.plant({2, 0}, "tidak_ada");
    EXPECT_EQ(f.state_of({2, 0}), Farming::tilled);
}

TEST_F(FarmingTest, TappingFromAfarWalksAndActsBesideThePlot) {
    Farming& f = make();
    inv().add_item(HOE, 1, true);
    PlayerMovement& mv = w->movement();
    mv.place({0, 3});
    // Stands for a walk toward loot that was begun earlier; tapping a plot has to cancel it, or
    // two goals would be pending.
    mv.pending_loot_tile = {1, 1};
    const Cell plot{4, 0};
    ASSERT_TRUE(f.interact(plot));
    EXPECT_EQ(f.pending, plot);
    // The path ends on the plot itself, but the player is stopped one cell before it.
    EXPECT_EQ(mv.path.back(), plot);
    EXPECT_TRUE(mv.marker_visible);
    EXPECT_EQ(mv.marker_cell, plot);
    EXPECT_TRUE(WorldGeometry::is_none(mv.pending_loot_tile));
    EXPECT_EQ(f.state_of(plot), Farming::dry);

    // The world's frames walk the path; each finished step asks farming.
    mv.hooks.farm_step = [&](Cell) { f.on_step(); };
    // Up to 40 frames of 0.25 s, 10 s in all, and it ends early once the plot is tilled.
    for (int i = 0; i < 40 && f.state_of(plot) == Farming::dry; ++i) frame(0.25);
    EXPECT_EQ(f.state_of(plot), Farming::tilled);
    EXPECT_LE(std::abs(mv.tile_pos.x - plot.x) + std::abs(mv.tile_pos.y - plot.y), 1);
    // Together with the distance of at most 1 this means exactly one cell beside the plot.
    EXPECT_NE(mv.tile_pos, plot);
    EXPECT_TRUE(mv.path.empty());
    EXPECT_FALSE(mv.marker_visible);
    EXPECT_TRUE(WorldGeometry::is_none(f.pending));

    // A pending plot is dropped under a lock.
    mv.place({0, 3});
    ASSERT_TRUE(f.interact({3, 0}));
    test::HeldInput held(*w);
    // Under the lock the step forgets the plot instead of waiting, so the player does not till it
    // once the lock ends.
    f.on_step();
    EXPECT_TRUE(WorldGeometry::is_none(f.pending));
}

TEST_F(FarmingTest, AFullBagKeepsTheCropRipeButTheSickleStillWears) {
    Farming& f = make();
    const Cell plot{2, 0};
    w->movement().place({1, 0});
    // The sickle goes in first, because the hoes added next take all the room that is left.
    inv().add_item(SICKLE, 1, true);
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) inv().add_item(HOE, 1, true);
    // State 2 is a planted crop and t its planting time; 100 s ago is past the 60 s wheat needs.
    inv().farm[Farming::key(plot)] = {{"s", 2}, {"crop", "gandum"}, {"t", clock.unix - 100}};
    auto sickle_dur = [&] {
        // Slots may be empty, hence the check before the id is read.
        for (const auto& c : inv().bag)
            if (c && c->id == SICKLE) return c->dur_or_full();
        return -1;
    };
    const int before = sickle_dur();
    // The wear is compared once after the five tries, so a drop is required over all of them and
    // not at each one.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(f.interact(plot));
        EXPECT_EQ(f.state_of(plot), Farming::ripe);
    }
    EXPECT_EQ(last_line(), inv().full_text());
    // Weight and slots both limit the bag, and either may be the one that refuses the wheat.
    EXPECT_TRUE(floats.back() == "Terlalu berat" || floats.back() == "Tas penuh") << floats.back();
    EXPECT_LT(sickle_dur(), before);
    EXPECT_EQ(inv().bag_count(WHEAT), 0);
}

TEST_F(FarmingTest, LevelCurveAndTheTopLevel) {
    // An empty object is still a table and brings the default level curve.
    const FarmingTable t = FarmingTable::from(Json::object());
    EXPECT_EQ(t.need(1), 80);
    EXPECT_EQ(t.need(2), 166);
    // The xp is a total, while need gives the cost of one level: 80 reaches level 2, and 80 + 166
    // = 246 reaches level 3, so 245 is still level 2. The last row is far beyond the curve and
    // stops at 99.
    struct Case {
        int64_t xp, level;
    } cases[] = {{0, 1}, {79, 1}, {80, 2}, {245, 2}, {246, 3}, {521, 4}, {923, 4}, {924, 5}, {int64_t(1) << 50, 99}};
    for (const auto& c : cases) EXPECT_EQ(t.level(c.xp), c.level) << c.xp;
    EXPECT_EQ(FarmingTable::time_text(59), "59s");
    EXPECT_EQ(FarmingTable::time_text(60), "1m 00s");
    // 3725 s is 62 * 60 + 5: minutes do not turn into hours, and the seconds are padded to two
    // digits.
    EXPECT_EQ(FarmingTable::time_text(3725), "62m 05s");

    Farming& f = make();
    inv().farm_xp = 75;
    // 75 + 5 is exactly the 80 that level 2 asks for.
    f.gain_xp(5);
    EXPECT_EQ(last_line(), "Level Bertani naik menjadi 2!");
    const size_t lines = w->chat_lines().size();
    inv().farm_xp = int64_t(1) << 50;
    f.gain_xp(1000);
    EXPECT_EQ(inv().farm_xp, (int64_t(1) << 50) + 1000);
    // At the top level xp is still added, but no line announces a rise.
    EXPECT_EQ(w->chat_lines().size(), lines);
}

TEST_F(FarmingTest, APlotOnSomeoneElsesLandShowsTheLandsNotice) {
    Json map_plots = Json::array({{2, 0}, {3, 0}});
    Json map = test::picture_map(ROWS);
    map["farm_plots"] = map_plots;
    // The land covers {3, 0} alone and has no triggers.
    map["rent_lands"] = Json::array({{{"id", 4}, {"cells", Json::array({{3, 0}})}, {"triggers", Json::array()}}});
    w = enter_map(map, "Petani");
    // A saved lease would give the land an owner, so the file goes before RentLand is built.
    std::filesystem::remove(engine::user_path(RentLand::FILE));
    RentLand rent(*w);
    rent.build(RentLandConfig::from(Json::object()));
    farm = std::make_unique<Farming>(*w);
    // Farming keeps a plain pointer to the land, which it asks before it works a plot.
    farm->land = &rent;
    farm->build(FarmingTable::from(table_json()));
    inv().add_item(HOE, 1, true);
    w->movement().place({3, 1});
    const size_t lines = w->chat_lines().size();
    EXPECT_TRUE(farm->interact({3, 0}));
    EXPECT_EQ(last_line(), "Lahan 4: Lahan Tanpa Pemilik, Pergi ke NPC Sergios untuk Sewa");
    EXPECT_EQ(farm->state_of({3, 0}), Farming::dry);
    // Forced: a second tap tells it again at once.
    EXPECT_TRUE(farm->interact({3, 0}));
    EXPECT_EQ(w->chat_lines().size(), lines + 2);

    // The lease runs for an hour from now, and the same tap then tills.
    rent.server_set_owner(4, "Petani", int64_t(clock.unix) + 3600);
    EXPECT_TRUE(farm->interact({3, 0}));
    EXPECT_EQ(farm->state_of({3, 0}), Farming::tilled);
    // The farm is a member and would outlive the local rent it points to, so it is destroyed
    // first.
    farm.reset();
}

}  // namespace
}  // namespace tavri
