/*
 * Follows monsters from the map's spawn entries through death and reward to their return. A
 * respawn test writes its settings, opens a map, hooks the spawner, kills the monster and then
 * advances time, comparing the effects played with a clock of its own. The reward tests mostly
 * call `KillReward::give` themselves on a monster killed by hand, and the last one lets the
 * spawner do it. Respawn settings and premium status are shared by the whole process, so whatever
 * changes them has to put them back. Settings files go to the directory named by TAVRI_USER_DIR,
 * which must be set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/monster_scale.hpp"
#include "core/premium.hpp"
#include "core/quests.hpp"
#include "core/sound.hpp"
#include "engine/core/paths.hpp"
#include "monster_fixture.hpp"
#include "world/floor_loot.hpp"
#include "world/kill_reward.hpp"
#include "world/monster_spawner.hpp"
#include "world/respawn_settings.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

// One effect the spawner asked for, with the test clock's time at that moment.
struct Fx {
    int64_t id;
    Cell cell;
    float scale;
    double at;
};

class MonsterSpawningTest : public test::MonsterTest {
protected:
    std::vector<Fx> fx;
    // Moves only in `tick_for`; frames started through `run` or `frame` directly leave it behind.
    double now = 0;

    void TearDown() override {
        // Drops the settings a test loaded, which would otherwise last into the next one.
        RespawnSettings::reload();
        MonsterTest::TearDown();
    }
    void settings(const Json& j) {
        const std::string path = std::string(std::getenv("TAVRI_USER_DIR")) + "/respawn_test.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // `reload` reads it.
        std::ofstream(path) << j.dump();
        RespawnSettings::reload(path);
    }
    // The world spawned the map's entries while it was built.
    MonsterSpawner& spawner() {
        // Call it after opening the map and before the kill: the hook belongs to the current
        // world's spawner, and effects played earlier aren't recorded. The fixed seed makes the
        // spawner's random choices repeatable.
        MonsterSpawner& sp = w->spawner();
        sp.rng.seed(5);
        sp.hooks.play_fx = [this](int64_t id, Cell c, float s) { fx.push_back({id, c, s, now}); };
        return sp;
    }
    // The clock advances after the frame, so an effect carries the time at which its frame began.
    // It can therefore read up to one STEP early, hence the tolerances of 0.051.
    void tick_for(double seconds) {
        run(seconds, [&] { now += STEP; });
    }
    // Null unless there is exactly one monster, so checking the result also checks the count.
    Monster* only_monster() {
        return w->monsters.size() == 1 ? w->monsters[0].as<Monster>() : nullptr;
    }
};

TEST_F(MonsterSpawningTest, MapSpawnsComeInThreeFormsAndOthersAreDropped) {
    const Json spawns = Json::parse(R"([
        [4, 5, 33, 3],
        [6, 7, "goblin"],
        {"x": 1, "y": 2, "monster": "slime_hijau", "respawn": 12, "lv": 9},
        [1, 2], [1, "a", "b"], "slime", 5, [1, 2, "goblin", 9]
    ])");
    const auto e = MonsterSpawner::map_entries(spawns);
    // Three of the eight entries remain. Those dropped are too short, have text for a coordinate,
    // aren't a list or object at all, or put a name where the four-element form has a number.
    ASSERT_EQ(e.size(), 3u);
    // Four numbers name the monster by its sprite and wait 45 s, while the three-element form
    // names it directly and waits 30 s. An object passes through unchanged, extra keys included.
    EXPECT_EQ(e[0], (Json{{"x", 4}, {"y", 5}, {"monster", Items::instance().monster_for_sprite(33, 3)}, {"respawn", 45}}));
    EXPECT_EQ(e[1], (Json{{"x", 6}, {"y", 7}, {"monster", "goblin"}, {"respawn", 30}}));
    EXPECT_EQ(e[2], spawns[2]);
}

TEST_F(MonsterSpawningTest, SpawningSkipsSafeCellsAndUnknownMonstersAndScalesByLevel) {
    Json map = test::picture_map({"S.......", "........"});
    map["safe_zones"] = {{"cells", {{1, 0}}}};
    map["spawns"] = Json::parse(R"([
        [1, 0, "slime_hijau"], [2, 0, "no_such_monster"], [3, 0, "slime_hijau"],
        {"x": 5, "y": 1, "monster": "slime_hijau", "lv": 20}
    ])");
    open_map(map);
    spawner();
    // The first entry falls on a safe cell and the second names no known monster. The rest keep
    // the order of the entries, so index 0 is the one at (3, 0).
    ASSERT_EQ(w->monsters.size(), 2u);
    auto* plain = w->monsters[0].as<Monster>();
    auto* scaled = w->monsters[1].as<Monster>();
    EXPECT_EQ(plain->tile, (Cell{3, 0}));
    EXPECT_DOUBLE_EQ(plain->hp_max, engine::json_num(Items::instance().get_monster("slime_hijau"), "hp", 0));
    EXPECT_EQ(scaled->tile, (Cell{5, 1}));
    // With a level given, the health comes from the scale and not from the monster table.
    EXPECT_DOUBLE_EQ(scaled->hp_max, MonsterScale::hp_at(20));
    EXPECT_EQ(scaled->title(), "Slime Hijau Lv20");
    EXPECT_EQ(w->monster_at({3, 0}), plain);
    EXPECT_EQ(plain->network_id, 0) << "only the server numbers its monsters";
}

TEST_F(MonsterSpawningTest, WithDefaultSettingsAMonsterReturnsAfter45SecondsWithFourWarnings) {
    Json map = test::picture_map({"S.......", "........"});
    // The entry's own 10 s has no effect here, since delays per spawn are off by default and the
    // common 45 s applies.
    map["spawns"] = Json::parse(R"([{"x": 6, "y": 1, "monster": "slime_hijau", "respawn": 10}])");
    open_map(map);
    spawner();
    ASSERT_TRUE(only_monster());
    EXPECT_TRUE(only_monster()->take_damage(1e9));
    EXPECT_TRUE(w->monsters.empty());
    // The last 3 s of the 45 are the warning, so nothing may play before 42 s.
    tick_for(41.9);
    EXPECT_TRUE(fx.empty());
    tick_for(3.0);
    EXPECT_TRUE(w->monsters.empty());
    ASSERT_EQ(fx.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fx[i].id, 2);
        EXPECT_EQ(fx[i].cell, (Cell{6, 1}));
        // A step of 0.75 s puts the warnings at 42, 42.75, 43.5 and 44.25 s; the next step would
        // be 45, the appearance itself.
        EXPECT_NEAR(fx[i].at, 42 + 0.75 * double(i), 0.051);
    }
    tick_for(0.2);
    ASSERT_TRUE(only_monster());
    EXPECT_EQ(only_monster()->tile, (Cell{6, 1}));
    ASSERT_EQ(fx.size(), 5u);
    // The appearance plays one more effect, told from the warnings by its larger scale.
    EXPECT_FLOAT_EQ(fx[4].scale, 1.3f);
    EXPECT_NEAR(fx[4].at, 45, 0.051);
}

TEST_F(MonsterSpawningTest, PerSpawnDelaysFollowTheEntryForm) {
    settings({{"per_spawn", true}, {"warn", 0}});
    Json map = test::picture_map({"S.......", "........"});
    map["spawns"] = Json::parse(R"([[2, 1, "slime_hijau"], [5, 1, 33, 1]])");
    open_map(map);
    spawner();
    ASSERT_EQ(w->monsters.size(), 2u);
    // Loops over a copy, because a death removes the monster from `w->monsters` and would
    // invalidate the iteration.
    for (auto r : std::vector(w->monsters)) r.as<Monster>()->take_damage(1e9);
    // The checks sit 0.1 s either side of the two delays: 29.9 and 30.1 s for the three-element
    // entry, then 44.9 and 45.1 s for the four-element one.
    tick_for(29.9);
    EXPECT_TRUE(w->monsters.empty());
    tick_for(0.2);
    ASSERT_TRUE(only_monster());
    EXPECT_EQ(only_monster()->spawn_tile, (Cell{2, 1}));
    tick_for(14.8);
    EXPECT_EQ(w->monsters.size(), 1u);
    tick_for(0.2);
    EXPECT_EQ(w->monsters.size(), 2u);
}

TEST_F(MonsterSpawningTest, APlayerOnTheSpawnCellHoldsItBackInFiveSecondStepsThenTheWarningRunsAgain) {
    settings({{"respawn", 10}, {"warn", 2}, {"warn_interval", 1}});
    Json map = test::picture_map({"S.......", "........"});
    map["spawns"] = Json::parse(R"([[4, 0, "slime_hijau"]])");
    open_map(map);
    spawner();
    only_monster()->take_damage(1e9);
    tick_for(8.5);  // quiet for 8 s, then the first warning
    ASSERT_EQ(fx.size(), 1u);
    place_player({4, 0});
    // Now at 9.5 s: the second warning, due at 9 s, has played although the cell was already
    // taken. The cell is looked at only when the warning ends, at 10 s.
    tick_for(1.0);  // the warning ends with the player on the cell
    EXPECT_EQ(fx.size(), 2u);
    tick_for(12);  // two 5 s waits pass, the player still there
    EXPECT_EQ(fx.size(), 2u);
    EXPECT_TRUE(w->monsters.empty());
    place_player({0, 0});
    // Looks at 15, 20 and 25 s: the last finds the cell free, the warnings run in full,
    // then it appears.
    tick_for(3.0);
    EXPECT_EQ(fx.size(), 2u);
    tick_for(1.2);
    ASSERT_EQ(fx.size(), 3u);
    EXPECT_NEAR(fx[2].at, 25, 0.2);  // a frame late at most per wait
    EXPECT_TRUE(w->monsters.empty());
    tick_for(2.0);
    // Warnings at 25 and 26 s and the appearance at 27 s add three to the two from before.
    EXPECT_EQ(fx.size(), 5u);
    EXPECT_TRUE(only_monster());
}

TEST_F(MonsterSpawningTest, AWarningLongerThanTheDelayFillsTheWholeDelay) {
    // The warning of 9 s is cut to the delay of 2 s, and the interval of 0.05 s is raised to 0.2
    // s. With `fx_appear` 0 the appearance plays nothing, so only warnings are counted.
    settings({{"respawn", 2}, {"warn", 9}, {"warn_interval", 0.05}, {"fx", 7}, {"fx_appear", 0}});
    Json map = test::picture_map({"S.......", "........"});
    map["spawns"] = Json::parse(R"([[4, 1, "slime_hijau"]])");
    open_map(map);
    spawner();
    only_monster()->take_damage(1e9);
    tick_for(0.15);
    ASSERT_FALSE(fx.empty()) << "the first wait is 0.1 s";
    EXPECT_NEAR(fx[0].at, 0.1, 0.051);
    tick_for(2.6);
    // 0.2 s at the least between warnings: ten warnings fill 2 s.
    EXPECT_EQ(fx.size(), 10u);
    for (const Fx& f : fx) EXPECT_EQ(f.id, 7);
    EXPECT_TRUE(only_monster());
}

TEST_F(MonsterSpawningTest, ARespawnWaitingWhenTheScreenGoesNeverFires) {
    settings({{"respawn", 1}, {"warn", 0}});
    Json map = test::picture_map({"S.......", "........"});
    map["spawns"] = Json::parse(R"([[4, 1, "slime_hijau"]])");
    open_map(map);
    spawner();
    only_monster()->take_damage(1e9);
    size_t spawned = 0;
    // Replaces the recording hook with a plain count: had the respawn fired, its appearance effect
    // would show here.
    w->spawner().hooks.play_fx = [&](int64_t, Cell, float) { ++spawned; };
    // Taken before the scene changes, since only a reference can tell afterwards that the world is
    // gone.
    engine::NodeRef screen = w->ref();
    tree.change_scene_to(std::make_unique<engine::Node>("title"));
    frame(STEP);
    EXPECT_FALSE(screen);
    // The world has been freed, so the fixture mustn't keep a pointer to it.
    w = nullptr;
    // 60 frames make 3 s, well past the 1 s delay.
    for (int i = 0; i < 60; ++i) frame(STEP);
    EXPECT_EQ(spawned, 0u);
}

TEST_F(MonsterSpawningTest, OfflineKillGivesExperienceGoldLootAndTheSummaryLine) {
    open({"S......."});
    Inventory& inv = Inventory::instance();
    // Chances of 1 and 0 make the loot certain, item 102 and never 101, which leaves the gold as
    // the random part.
    const Json def = slime({{"name", "Slime Uji"},
                            {"xp", 9},
                            {"gold", {2, 5}},
                            {"loot", {{{"item", 102}, {"chance", 1.0}}, {{"item", 101}, {"chance", 0.0}}}}});
    std::vector<std::pair<Cell, int64_t>> drops;
    KillReward::Hooks h;
    h.drop = [&](Cell c, int64_t id) { drops.push_back({c, id}); };
    int changed = 0;
    inv.changed.connect(*w, [&] { ++changed; });
    for (bool premium : {false, true}) {
        SCOPED_TRACE(premium);
        if (premium) Premium::set_online_account(Json{{"premium_until", Premium::now() + 3600}});
        const double mult = Premium::mult("gold");
        EXPECT_DOUBLE_EQ(mult, premium ? 1.5 : 1.0);
        // Repeated because the gold is drawn anew for each kill.
        for (int i = 0; i < 20; ++i) {
            drops.clear();
            Monster* m = add({3, 0}, def, "slime_uji");
            m->take_damage(1e9);
            // Read after the death and before `give`, so the differences below come from `give`
            // alone.
            const int64_t gold0 = inv.gold, kills0 = inv.stats.kills["slime_uji"];
            const int changed0 = changed;
            const auto r = KillReward::give(*w, *m, h, rng);
            // The bounds are multiplied and then rounded: 2 to 5 without premium, 3 to 8 with it,
            // as 7.5 rounds up. The experience stays 9 either way.
            EXPECT_GE(r.gold, std::llround(2 * mult));
            EXPECT_LE(r.gold, std::llround(5 * mult));
            EXPECT_EQ(inv.gold, gold0 + r.gold);
            EXPECT_EQ(inv.stats.kills["slime_uji"], kills0 + 1);
            EXPECT_EQ(r.xp, 9);
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0].first, (Cell{3, 0}));
            // The last digit of a dropped id is its quality, so anything from 100 to 109 counts as
            // item 102.
            EXPECT_EQ(drops[0].second / 10, 102 / 10) << "a quality of item 102";
            const std::string name = Items::instance().item_name(102);
            EXPECT_EQ(w->chat_lines().back().text, "Slime Uji dikalahkan!  +9 XP  +" + std::to_string(r.gold) +
                                                        " emas  (jatuh: " + name + ")");
            EXPECT_EQ(w->chat_lines().back().color, "#ffb070");
            EXPECT_GT(changed, changed0) << "bag, gold and bars refresh";
        }
    }
    // Ends the premium status so that later tests see the plain multiplier again.
    Premium::set_offline();
}

TEST_F(MonsterSpawningTest, AnAnimalLeavesACarcassAndAFloorsRareDropsAreAnnounced) {
    open({"S......."});
    const Json def = slime({{"name", "Kelinci"}, {"animal", true}, {"xp", 0}, {"gold", {0, 0}}});
    Monster* m = add({5, 0}, def, "ani_1_1");
    KillReward::Hooks h;
    std::vector<int64_t> dropped;
    Cell carcass{-1, -1};
    h.drop = [&](Cell, int64_t id) { dropped.push_back(id); };
    h.rare_drops = [](Cell, int64_t) { return std::vector<int64_t>{102}; };
    h.leave_carcass = [&](Cell c, const Json& d) {
        carcass = c;
        EXPECT_EQ(d, def);
    };
    m->take_damage(1e9);
    const size_t before = w->chat_lines().size();
    KillReward::give(*w, *m, h, rng);
    EXPECT_EQ(carcass, (Cell{5, 0}));
    // The definition has no loot, so the single drop is the one from `rare_drops`.
    ASSERT_EQ(dropped.size(), 1u);
    const std::string name = Items::instance().item_name(102);
    std::vector<std::string> lines;
    for (size_t i = before; i < w->chat_lines().size(); ++i) lines.push_back(w->chat_lines()[i].text);
    // The order matters: the rare drop, the hint about the carcass, then the summary, which names
    // the rare drop too.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Item langka! " + name + " jatuh dari Kelinci.",
                         "Bangkai Kelinci bisa dikuliti dengan Pisau Kulit (klik bangkainya).",
                         "Kelinci dikalahkan!  +0 XP  (jatuh: " + name + ")",
                     }));
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

TEST(RespawnSettingsTest, MissingBrokenOrEmptyFilesGiveTheDefaultsAndValuesAreKeptInRange) {
    const std::string dir = std::string(std::getenv("TAVRI_USER_DIR"));
    struct Case {
        const char* text;  // null: no file
        double respawn, warn, step;
        bool per_spawn;
    };
    // A value of the wrong type falls back to its default alone: "soon" gives 45 while the -4
    // beside it is still read. The interval is raised to at least 0.2 s.
    const Case cases[] = {
        {nullptr, 45, 3, 0.75, false},
        {"not json", 45, 3, 0.75, false},
        {"[1, 2]", 45, 3, 0.75, false},
        {"{}", 45, 3, 0.75, false},
        {R"({"respawn": 20, "warn_interval": 0.01, "per_spawn": true})", 20, 3, 0.2, true},
        {R"({"respawn": "soon", "warn": -4})", 45, -4, 0.75, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        const std::string path = dir + "/respawn_case.json";
        // Removes what the previous case or an earlier run left, or the case without a file would
        // read it.
        std::remove(path.c_str());
        if (c.text) std::ofstream(path) << c.text;
        const RespawnSettings s = RespawnSettings::read(path);
        EXPECT_DOUBLE_EQ(s.respawn, c.respawn);
        EXPECT_DOUBLE_EQ(s.warn_step(), c.step);
        EXPECT_EQ(s.per_spawn, c.per_spawn);
        EXPECT_EQ(s.fx, 2);
        EXPECT_EQ(s.fx_appear, 2);
        EXPECT_EQ(s.sfx, 0);
        EXPECT_EQ(s.sfx_radius, 12);
        // The warning never runs longer than the delay, and never backwards.
        const double delay = s.delay_for(Json{{"respawn", 2}});
        // The entry's 2 s counts only with `per_spawn`, where the warning of 3 s is cut to 2. The
        // other rows wait 45 s and keep 3, except that -4 becomes 0.
        EXPECT_DOUBLE_EQ(s.warn_within(delay), std::clamp(c.warn, 0.0, delay));
    }
    // An entry without its own delay waits 30 s when delays are per spawn.
    RespawnSettings per;
    per.per_spawn = true;
    EXPECT_DOUBLE_EQ(per.delay_for(Json::object()), 30);
    EXPECT_DOUBLE_EQ(per.warn_within(-5), 0) << "a negative delay has no warning";
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

class MonsterAppearSoundTest : public test::MonsterTest {
protected:
    // The sound settings are shared by the process too, so they are reloaded here as well.
    void TearDown() override {
        RespawnSettings::reload();
        MonsterTest::TearDown();
    }
};

TEST_F(MonsterAppearSoundTest, TheAppearanceIsHeardOnlyWithinItsRadius) {
    const std::string path = std::string(std::getenv("TAVRI_USER_DIR")) + "/respawn_sound.json";
    std::ofstream(path) << R"({"respawn": 1, "warn": 0, "sfx": 14, "sfx_radius": 3})";
    RespawnSettings::reload(path);
    // The player stands at x 0 and the radius is 3, so 3 tests the edge, which is still heard, and
    // 9 lies well outside.
    for (int x : {3, 9}) {
        SCOPED_TRACE(x);
        Json map = test::picture_map({"S.........."});
        map["spawns"] = Json::array({Json::array({x, 0, "slime_hijau"})});
        open_map(map);
        w->monsters[0].as<Monster>()->take_damage(1e9);
        // Lets a frame pass before counting channels, so a sound started by the kill isn't taken
        // for the appearance.
        frame(STEP);
        const size_t before = Sound::instance().sfx_channel_count();
        run(1.1);
        ASSERT_EQ(w->monsters.size(), 1u);
        if (x == 3)
            EXPECT_GT(Sound::instance().sfx_channel_count(), before);
        else
            EXPECT_EQ(Sound::instance().sfx_channel_count(), before);
    }
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

class KillQuestTest : public test::MonsterTest {};

TEST_F(KillQuestTest, AKillCountingForAQuestAddsItsLineAndRefreshesTheQuestWindows) {
    open({"S......."});
    // The quest has to be accepted before the kill, or there would be nothing for it to count
    // toward.
    ASSERT_TRUE(Quests::accept(Inventory::instance(), "desa_slime"));
    KillReward::Hooks h;
    int refreshed = 0;
    h.quests_changed = [&] { ++refreshed; };
    Monster* m = add({4, 0}, Items::instance().get_monster("slime_hijau"), "slime_hijau");
    m->take_damage(1e9);
    const size_t before = w->chat_lines().size();
    KillReward::give(*w, *m, h, rng);
    int quest_lines = 0;
    // Quest lines are told from the others by their colour, so their wording may change.
    for (size_t i = before; i < w->chat_lines().size(); ++i) quest_lines += w->chat_lines()[i].color == "#ffd95a";
    EXPECT_GE(quest_lines, 1);
    // One refresh per kill, however many quest lines it adds.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(w->chat_lines().back().color, "#ffb070") << "the summary comes last";
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

class MonsterKillLootTest : public test::MonsterTest {};

// Covers the whole path: `give` isn't called here, so the loot has to come from the spawner
// reacting to the death.
TEST_F(MonsterKillLootTest, ASpawnedMonsterKilledOfflineLeavesItsLootOnItsCell) {
    Json map = test::picture_map({"S......."});
    map["spawns"] = Json::parse(R"([[5, 0, "slime_hijau"]])");
    open_map(map);
    ASSERT_EQ(w->monsters.size(), 1u);
    auto* m = w->monsters[0].as<Monster>();
    // Changes the living monster's own definition; with both chances at 1 the outcome doesn't
    // depend on the random source.
    m->def["loot"] = Json::array({{{"item", 102}, {"chance", 1.0}}, {{"item", 101}, {"chance", 1.0}}});
    const Cell at = m->tile;
    m->take_damage(1e9);
    // `floor_items` takes no cell, so the player is put on the monster's cell before asking.
    place_player(at);
    const auto stacks = w->loot().floor_items();
    ASSERT_EQ(stacks.size(), 2u);
    // The stacks come in the order of the loot list; the division drops the quality digit.
    EXPECT_EQ(stacks[0].id / 10, 102 / 10);
    EXPECT_EQ(stacks[1].id / 10, 101 / 10);
}

}  // namespace
}  // namespace tavri
