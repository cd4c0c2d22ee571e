#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/quest_guide.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/quests.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/rng.hpp"
#include "engine/gfx/canvas.hpp"
#include "world/monster.hpp"
#include "world/player_movement.hpp"
#include "world/town_figures.hpp"
#include "world/world_geometry.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

// Givers: the elder at (2,1), the hunter at (6,1) who waits for the elder's chain, the
// smith at (10,1).
const char* BOOK = R"({
  "quests": {
    "greet": {"name": "Salam", "objectives": [{"type": "kill", "monster": "slime", "n": 1}]},
    "hunt": {"name": "Buru", "objectives": [{"type": "kill", "monster": "bat", "n": 2}]},
    "ore": {"name": "Bijih", "objectives": [{"type": "collect", "item": 432, "n": 3}]},
    "fish": {"name": "Ikan", "objectives": [{"type": "collect", "item": 462, "n": 1}]},
    "bars": {"name": "Batang", "objectives": [{"type": "craft", "res": "bar", "tier": 3, "n": 2}]}
  },
  "npcs": {
    "2,1": {"name": "Tetua", "quests": ["greet"]},
    "6,1": {"name": "Pemburu", "after": "2,1", "quests": ["hunt"]},
    "10,1": {"name": "Pandai", "quests": ["ore", "fish", "bars"]}
  }
})";

const std::vector<std::string> TOWN = {
    "..............",
    "..#...#...#...",
    "..............",
    "......S.......",
    "..............",
    "..............",
};

class QuestGuideTest : public test::WorldSceneTest {
protected:
    World* w = nullptr;
    std::unique_ptr<QuestGuide> guide;
    engine::Rng rng{3};

    void SetUp() override {
        WorldSceneTest::SetUp();
        Quests::set_book(Json::parse(BOOK));
    }
    void TearDown() override {
        guide.reset();
        Quests::load_file(engine::data_path("data/quests.json"));
        WorldSceneTest::TearDown();
    }
    void open(const std::vector<std::string>& rows = TOWN) {
        // A character of its own per test: nothing of an earlier test's save leaks in.
        w = enter(rows, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_NE(w, nullptr);
        Inventory::instance().quests = {};
        guide = std::make_unique<QuestGuide>(*w);
        guide->build();
    }
    void stand(Cell c) { w->movement().place(c); }
    Monster* add(Cell c, const std::string& id) {
        auto* m = w->make_child<Monster>();
        m->setup(id, Json{{"hp", 10}}, c, *w, nullptr, &rng);
        w->monsters.push_back(m->ref());
        return m;
    }
    static void take(const char* id) { ASSERT_TRUE(Quests::accept(Inventory::instance(), id)) << id; }
    static void finish(const char* id) {
        auto& e = Inventory::instance().quests[id];
        e.s = "done";
        e.p = Json::array();
    }
};

TEST_F(QuestGuideTest, UntakenQuestLeadsToItsGiver) {
    open();
    stand({2, 4});
    guide->recompute();
    EXPECT_EQ(guide->label(), "Temui Tetua");
    EXPECT_EQ(guide->target(), (Cell{2, 1}));
    ASSERT_FALSE(guide->points().empty());
    // The giver's cell is solid: the path ends beside it, the ring still sits on it.
    EXPECT_EQ(guide->points().back(), G::center({2, 1}));
    const auto& p = guide->points();
    EXPECT_EQ(p[p.size() - 2], G::center({2, 2}));

    // Standing next to the giver: only the ring and the label.
    stand({2, 2});
    guide->recompute();
    ASSERT_EQ(guide->points().size(), 1u);
    EXPECT_EQ(guide->points()[0], G::center({2, 1}));
}

TEST_F(QuestGuideTest, TheLabelStandsAboveTheGiversNameAndSign) {
    open();
    guide->labels_top = [this](Cell c) { return w->figures().labels_top(c); };
    const engine::Vec2 text{96, 18};
    stand({2, 4});
    guide->recompute();
    ASSERT_EQ(guide->label(), "Temui Tetua");
    const auto top = w->figures().labels_top({2, 1});
    ASSERT_TRUE(top) << "the giver's name stands over its cell";
    EXPECT_LE(*top, 1 * 64 - 18) << "at least the name";
    const engine::Rect label = guide->label_rect(text);
    EXPECT_LE(label.y + label.h, *top) << "the label covers the giver's name or sign";
    EXPECT_FLOAT_EQ(label.x + label.w / 2, G::center({2, 1}).x);

    // Nothing standing over the target: the label keeps its place over the ring.
    guide->labels_top = nullptr;
    EXPECT_FLOAT_EQ(guide->label_rect(text).y + text.y / 2, G::center({2, 1}).y - 28) << "over the ring";
}

TEST_F(QuestGuideTest, LockedGiverIsPassedOverAndPinFollowsALaterGiver) {
    open();
    take("greet");
    Quests::on_kill(Inventory::instance(), "slime");  // ready to hand in: back to the elder
    guide->recompute();
    EXPECT_EQ(guide->label(), "Temui Tetua");
    // The hunter waits for the elder's chain; with the elder finished, the hunter is next.
    finish("greet");
    guide->recompute();
    EXPECT_EQ(guide->label(), "Temui Pemburu");
    EXPECT_EQ(guide->target(), (Cell{6, 1}));

    // Pinning the smith's quest wins over the hunter's open one.
    take("ore");
    guide->set_pin("ore");
    add({12, 4}, "slime");
    Monster* bat = add({1, 5}, "bat");
    (void)bat;
    guide->recompute();
    EXPECT_EQ(guide->pin(), "ore");
    EXPECT_EQ(guide->label(), "Cari " + Items::instance().item_name(432));
    engine::ConfigFile f;
    ASSERT_TRUE(f.load(engine::user_path(QuestGuide::FILE)));
    EXPECT_EQ(f.get_text("guide", "pin", ""), "ore");
    EXPECT_TRUE(f.get_bool("guide", "on", false));

    // A paused pin is dropped for good and the file rewritten.
    Quests::set_paused(Inventory::instance(), "ore", true);
    guide->recompute();
    EXPECT_EQ(guide->pin(), "");
    EXPECT_EQ(guide->label(), "Temui Pemburu");
    ASSERT_TRUE(f.load(engine::user_path(QuestGuide::FILE)));
    EXPECT_EQ(f.get_text("guide", "pin", "x"), "");
    Quests::set_paused(Inventory::instance(), "ore", false);
    guide->recompute();
    EXPECT_EQ(guide->pin(), "");
}

TEST_F(QuestGuideTest, KillObjectiveGoesToTheNearestLivingMonster) {
    open();
    finish("greet");
    take("hunt");
    stand({6, 3});
    add({13, 3}, "bat");
    Monster* near = add({4, 5}, "bat");
    add({5, 3}, "slime");
    guide->recompute();
    // The name comes from the monster table, the identifier when it is not listed there.
    EXPECT_EQ(guide->label(), "Kalahkan bat");
    EXPECT_EQ(guide->target(), (Cell{4, 5}));
    near->take_damage(1000);
    guide->recompute();
    EXPECT_EQ(guide->target(), (Cell{13, 3}));
}

TEST_F(QuestGuideTest, KillObjectiveAcrossDungeonFloors) {
    open();
    finish("greet");
    take("hunt");
    // Floors lie in columns of 100 cells from x = 100: cave one holds floors 0 to 2, cave
    // two (its own gate) floors 3 and 4. Bats live on floor 2.
    QuestGuide::Floors dg;
    dg.valid = true;
    dg.floors.resize(5);
    dg.floors[2].monsters = {"slime", "bat"};
    dg.floors[3].has_gate = true;
    dg.gates = {{{12, 5}, 0}, {{0, 5}, 3}};
    dg.entrance = {12, 5};
    dg.exit_cell = {111, 111};
    dg.down_cell = {150, 150};
    dg.floor_at = [](Cell c) { return c.x >= 100 && c.x < 600 ? (c.x - 100) / 100 : -1; };
    guide->floors = [&] { return dg; };

    guide->recompute();  // from the world map: the gate of the bats' cave
    EXPECT_EQ(guide->target(), (Cell{12, 5}));
    dg.floors[2].has_gate = true;  // floor 2 opens a cave of its own, without a gate listed
    dg.gates = {{{12, 5}, 0}};
    guide->recompute();
    EXPECT_EQ(guide->target(), dg.entrance);
    dg.floors[2].has_gate = false;
    dg.gates = {{{12, 5}, 0}, {{0, 5}, 3}};

    dg.active = true;
    dg.cur = 0;  // first floor of the cave, with a way down
    guide->recompute();
    EXPECT_EQ(guide->target(), dg.down_cell);
    dg.down_cell = G::NO_TILE;  // no way down: out through the exit
    guide->recompute();
    EXPECT_EQ(guide->target(), dg.exit_cell);
    dg.down_cell = {150, 150};
    dg.cur = 3;  // another cave
    guide->recompute();
    EXPECT_EQ(guide->target(), dg.exit_cell);

    dg.cur = 2;  // the bats' own floor: the nearest bat there, not the one in town
    add({3, 3}, "bat");
    add({360, 20}, "bat");
    add({330, 20}, "bat");
    add({230, 20}, "bat");  // floor 1
    stand({6, 3});
    guide->recompute();
    EXPECT_EQ(guide->target(), (Cell{330, 20}));

    // A giver to meet from inside a dungeon: the floor's exit.
    finish("hunt");
    guide->recompute();
    EXPECT_EQ(guide->label(), "Temui Pandai");
    EXPECT_EQ(guide->target(), dg.exit_cell);
}

TEST_F(QuestGuideTest, CollectObjectivesFindTheRightNodes) {
    open();
    finish("greet");
    finish("hunt");
    stand({6, 3});
    std::vector<QuestGuide::Node> nodes = {
        {{7, 3}, "ore", 2, 1, 0, false},   // other variant
        {{6, 4}, "ore", 2, 2, 0, true},    // depleted
        {{13, 5}, "ore", 2, 2, 0, false},  // the one
        {{8, 4}, "fish", 2, 3, 0, false},  // fish of any variant
        {{0, 0}, "fish", 2, 2, 0, false},
        {{9, 3}, "fish", 1, 2, 0, false},  // wrong tier
    };
    guide->nodes = [&] { return nodes; };
    take("ore");
    guide->recompute();
    EXPECT_EQ(guide->target(), (Cell{13, 5}));
    nodes[2].depleted = true;  // the first matching entry finds nothing: no target
    guide->recompute();
    EXPECT_FALSE(guide->target());
    EXPECT_TRUE(guide->points().empty());
    EXPECT_FALSE(guide->label().empty());

    finish("ore");
    take("fish");
    guide->recompute();
    EXPECT_EQ(guide->target(), (Cell{8, 4}));
    // A node on another floor than the player's counts as far away.
    QuestGuide::Floors dg;
    dg.valid = true;
    dg.floor_at = [](Cell c) { return c == Cell{8, 4} ? 0 : -1; };
    guide->floors = [&] { return dg; };
    guide->recompute();
    EXPECT_EQ(guide->target(), (Cell{0, 0}));
}

TEST_F(QuestGuideTest, CraftingObjectiveDrawsNothing) {
    open();
    finish("greet");
    finish("hunt");
    finish("ore");
    finish("fish");
    take("bars");
    guide->recompute();
    EXPECT_EQ(guide->label().rfind("Buat ", 0), 0u) << guide->label();
    EXPECT_TRUE(guide->points().empty());
}

TEST_F(QuestGuideTest, LongPathEndsAtItsSeventiethCell) {
    // One corridor; the elder near its far end, on its own blocked cell.
    std::vector<std::string> rows(3, std::string(95, '#'));
    rows[1] = "S" + std::string(94, '.');
    Json book = Json::parse(BOOK);
    book["npcs"] = {{"89,1", {{"name", "Tetua"}, {"quests", {"greet"}}}}};
    Quests::set_book(book);
    open(rows);
    stand({0, 1});
    guide->recompute();
    EXPECT_EQ(guide->target(), (Cell{89, 1}));
    const auto& p = guide->points();
    ASSERT_EQ(p.size(), 69u);
    EXPECT_EQ(p.front(), G::center({1, 1}));
    EXPECT_EQ(p.back(), G::center({69, 1}));
    // The cut path's end is open ground: what stands over the giver does not lift its label.
    guide->labels_top = [](Cell) { return std::optional<float>(-1000.f); };
    EXPECT_FLOAT_EQ(guide->label_rect({80, 18}).y, G::center({69, 1}).y - 28 - 9);
    guide->labels_top = nullptr;

    // Near enough, the whole path shows and the ring sits on the target.
    stand({29, 1});
    guide->recompute();
    ASSERT_EQ(p.size(), 60u);
    EXPECT_EQ(p.back(), G::center({89, 1}));

    // Drawn: dots along the corridor, the ring and the label at the end.
    auto canvas = engine::Canvas::offscreen(64 * 8, 64 * 3);
    canvas->clear({0.2f, 0.3f, 0.2f, 1});
    const engine::Color ground{0.2f, 0.3f, 0.2f, 1};
    auto draw = [&](const engine::Rect& view) {
        canvas->clear(ground);
        canvas->push_transform({{-64.f * 84, 0}, 1.f});
        guide->draw(*canvas, view);
        canvas->pop_transform();
        return canvas->read_pixels();
    };
    const engine::Image img = draw({64 * 84, 0, 64 * 8, 64 * 3});
    const engine::Pixel ring_centre = img.get(5 * 64 + 32, 96);
    EXPECT_GT(ring_centre.r, 200);
    EXPECT_GT(ring_centre.g, 170);

    // Dots outside the view asked for are passed over; the ring is still drawn.
    const engine::Image right = draw({64 * 88, 0, 64 * 4, 64 * 3});
    const engine::Pixel bare = engine::Pixel::from(ground);
    int dots_left = 0;
    for (int y = 0; y < 64 * 3; ++y)
        for (int x = 0; x < 64 * 4 - 11; ++x) {
            dots_left += img.get(x, y) != bare;
            EXPECT_EQ(right.get(x, y), bare);
        }
    EXPECT_GT(dots_left, 0);
    EXPECT_EQ(right.get(5 * 64 + 32, 96), ring_centre);
}

TEST_F(QuestGuideTest, DotsVanishWhenDeadOrSwitchedOff) {
    open();
    stand({2, 4});
    guide->tick(0.016);
    ASSERT_FALSE(guide->points().empty());
    w->player_dead = true;
    guide->tick(0.2);
    EXPECT_FALSE(guide->points().empty());  // the path is kept until the next recomputation
    guide->tick(0.2);
    EXPECT_TRUE(guide->points().empty());
    w->player_dead = false;
    guide->tick(0.4);
    ASSERT_FALSE(guide->points().empty());

    guide->set_enabled(false);
    guide->tick(0.016);  // switching recomputes on the next frame
    EXPECT_TRUE(guide->points().empty());
    EXPECT_TRUE(guide->label().empty());

    // The choice survives the screen: a new guide reads it back.
    QuestGuide again(*w);
    again.build();
    EXPECT_FALSE(again.enabled());
    again.set_enabled(true);
    QuestGuide third(*w);
    third.build();
    EXPECT_TRUE(third.enabled());
}

}  // namespace
}  // namespace tavri
