/*
 * Exercises the stacks of items that lie on the tiles of a map: dropping, picking up, locks for a
 * killer, the file they are kept in, the exchange over the network, rare drops and drawing. Most
 * tests build a FloorLoot of their own over a small world and give it a separate file, so that the
 * world's own floor does not interfere. They compare three views of one change: the floor in
 * memory, the JSON on disk, and what the player sees and hears. The last tests use the world's own
 * floor to check that taps, kills and frames are wired to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "core/item_icons.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "engine/audio/null_audio.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scoped_connection.hpp"
#include "engine/gfx/canvas.hpp"
#include "support/held_input.hpp"
#include "net/net.hpp"
#include "support/pump.hpp"
#include "world/floor_loot.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "quiet_server.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

namespace fs = std::filesystem;
using engine::Cell;
using engine::Json;

constexpr int64_t POTION = 1;   // 0.2 kg, stacks
constexpr int64_t SWORD = 97;   // 2 kg, one per bag cell
// Missing from the item table, so a stack with this id has to be skipped when a list from outside
// is read.
constexpr int64_t UNKNOWN = 987654321;

class FloorLootTest : public test::WorldSceneTest {
protected:
    engine::NullAudio audio;
    std::string path;
    World* w = nullptr;
    // A second floor beside w->loot(), with its own file. It is built on w and must be renewed
    // whenever the world is.
    std::unique_ptr<FloorLoot> loot;

    void SetUp() override {
        WorldSceneTest::SetUp();
        Sound::instance().set_backend(&audio);
        Sound::instance().reload();
        path = engine::user_path("floor_loot_test.json");
        fs::remove(path);
        // A networked test before this one may have left the world's own floor written.
        fs::remove(FloorLootFile().path());
    }
    void TearDown() override {
        // Order matters: the floor is built on the world and goes first, and hosting ends before
        // the next test enters a world that would take it for its own mode.
        loot.reset();
        net().stop();
        // The sound singleton outlives this fixture, so it has to let go of the audio member
        // before that is destroyed.
        Sound::instance().set_backend(nullptr);
        fs::remove(path);
        WorldSceneTest::TearDown();
    }
    // An offline world with an empty bag; the player stands on the start cell (0, 0).
    FloorLoot& start(const std::string& name = "Penemu") {
        // The old floor goes before the world it was built on is replaced.
        loot.reset();
        w = enter({"S.........", "..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", "..........", ".........."},
                  name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(w && w->built());
        Inventory& inv = Inventory::instance();
        // The inventory is shared by all tests; leftovers in the bag would change what fits and
        // which cell an item lands in.
        inv.bag.fill(std::nullopt);
        inv.equip.clear();
        loot = std::make_unique<FloorLoot>(*w, FloorLootFile(path));
        return *loot;
    }
    // Gives a copy, and an empty list for a bare tile. To tell whether the tile has an entry at
    // all, ask floor().contains().
    std::vector<FloorStack> at(Cell c) const {
        auto it = loot->floor().find(c);
        return it == loot->floor().end() ? std::vector<FloorStack>{} : it->second;
    }
    // The sound files started since the last call.
    std::vector<std::string> sounds() {
        Sound::instance().process(0.01);
        std::vector<std::string> out;
        for (const auto& [id, v] : audio.voices())
            if (id > seen_voice_) out.push_back(fs::path(v.path).stem().string());
        // The voices are sorted by id, so the last one is the newest. Remembering it makes each
        // call report new sounds alone, which is why tests call sounds() without using the result
        // just before the step they look at.
        if (!audio.voices().empty()) seen_voice_ = audio.voices().rbegin()->first;
        return out;
    }
    bool chat_has(const std::string& text) const {
        for (const auto& l : w->chat_lines())
            if (l.text == text) return true;
        return false;
    }
    std::vector<std::string> floats() const {
        std::vector<std::string> out;
        for (const auto& f : w->effects().floats()) out.push_back(f.text);
        return out;
    }
    // A missing or unreadable file becomes a null value, so the comparison fails instead of the
    // reading.
    Json file_json() const { return engine::parse_json(engine::read_text(path).value_or("")).value_or(Json()); }
    void fill_bag_with_swords(int cells) {
        for (int i = 0; i < cells; ++i) Inventory::instance().bag[size_t(i)] = BagEntry{SWORD, 1, -1};
    }

private:
    // The highest voice id reported so far.
    engine::VoiceId seen_voice_ = 0;
};

TEST_F(FloorLootTest, DropsNeverMergeAndEachWritesTheWholeFloor) {
    FloorLoot& l = start();
    l.drop_loot({3, 2}, POTION, 4);
    l.drop_loot({3, 2}, POTION, 4);
    // The braces give the lock and the wear: the owner, the unix time until which it holds, and
    // the durability.
    l.drop_loot({5, 1}, SWORD, 1, true, {"Pembunuh", 1'700'000'090, 37});
    l.drop_loot({5, 1}, SWORD, 0);  // nothing to lie there
    l.drop_loot({5, 1}, 999'999, 3);  // no such item
    ASSERT_EQ(at({3, 2}).size(), 2u);
    // Empty owner, time 0 and durability -1 are the values of a stack with no lock and no wear
    // given. The file leaves these fields out.
    EXPECT_EQ(at({3, 2})[1], (FloorStack{POTION, 4, "", 0, -1}));
    ASSERT_EQ(at({5, 1}).size(), 1u);
    const Json f = file_json();
    ASSERT_TRUE(f.is_object());
    // Row by row; owner and until only for a lock, dur only for a worn item.
    EXPECT_EQ(f["loot"], Json::parse(R"([{"x":5,"y":1,"id":97,"n":1,"owner":"Pembunuh","until":1700000090,"dur":37},
                                          {"x":3,"y":2,"id":1,"n":4},{"x":3,"y":2,"id":1,"n":4}])"));
    EXPECT_EQ(engine::read_text(path)->find('\n'), std::string::npos);
    // The floor remembers the time of its own write, so that the poll does not take it for a
    // change made by another copy.
    EXPECT_NE(l.seen_mtime(), 0);
}

TEST_F(FloorLootTest, ADropWithoutSavingLeavesTheFileUntilTheCallerSaves) {
    FloorLoot& l = start();
    l.drop_loot({1, 1}, POTION, 2, false);
    l.drop_loot({1, 1}, SWORD, 1, false);
    // Even the file itself does not appear, since neither drop was allowed to write.
    EXPECT_FALSE(fs::exists(path));
    l.save_loot();
    EXPECT_EQ(file_json()["loot"].size(), 2u);
}

TEST_F(FloorLootTest, PickingUpTakesWhatTheBagAllowsAndLeavesTheRest) {
    // One pick-up from the player's own tile. What was taken is n - left, and the expected chat
    // lines, float, sound and file all follow from that.
    struct Case {
        const char* what;
        int sword_cells;        // bag cells filled first
        int64_t potions_carried;  // in the last cell, for weight
        int64_t id, n;
        int64_t left;           // on the floor afterwards, 0 for none
        const char* floated;    // "" for no float
    };
    // The bag has 18 cells and a sword needs one each, so 15 filled cells leave room for 3 of 5.
    // For the weight, 2499 potions of 0.2 kg make 499.8 kg; one more still fits, the next does
    // not, and 4 stay.
    const std::vector<Case> cases = {
        {"room for all", 0, 0, POTION, 5, 0, ""},
        {"full bag", 18, 0, SWORD, 5, 5, "Tas penuh"},
        {"room for 3 of 5", 15, 0, SWORD, 5, 2, "Tas penuh"},
        {"weight for 1 of 5", 0, 2499, POTION, 5, 4, "Terlalu berat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, because the floating texts are compared as a whole.
        FloorLoot& l = start();
        fill_bag_with_swords(c.sword_cells);
        Inventory& inv = Inventory::instance();
        if (c.potions_carried) inv.bag[17] = BagEntry{POTION, int(c.potions_carried), -1};
        l.drop_loot({0, 0}, c.id, c.n);
        // Discards the sounds so far, so that the later check sees those of the pick-up alone.
        sounds();
        const size_t lines = w->chat_lines().size();
        l.pickup_at({0, 0});
        const int64_t taken = c.n - c.left;
        if (c.left == 0) {
            EXPECT_FALSE(l.floor().contains({0, 0}));
        } else {
            // A stack taken in part stays one stack with a smaller number.
            ASSERT_EQ(at({0, 0}).size(), 1u);
            EXPECT_EQ(at({0, 0})[0].n, c.left);
            EXPECT_TRUE(chat_has(inv.full_text()));
        }
        const std::string took = "Mengambil " + Items::instance().item_name(c.id) + " x" + std::to_string(taken);
        EXPECT_EQ(chat_has(took), taken > 0);
        if (taken == 0) {
            EXPECT_EQ(w->chat_lines().size(), lines + 1);  // the refusal alone
        }
        EXPECT_EQ(floats(), std::string(c.floated).empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{c.floated});
        EXPECT_EQ(sounds(), taken > 0 ? std::vector<std::string>{"loot_pickup"} : std::vector<std::string>{});
        // What stayed is what the file holds.
        EXPECT_EQ(file_json()["loot"].size(), c.left ? 1u : 0u);
    }
}

TEST_F(FloorLootTest, TheTakenLineIsLightBlueAndCarriesTheDurability) {
    FloorLoot& l = start();
    // No owner and time 0 mean no lock, so the wear can be given on its own.
    l.drop_loot({0, 0}, SWORD, 1, true, {"", 0, 42});
    l.pickup_at({0, 0});
    const auto& lines = w->chat_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "Mengambil Pedang Latihan x1");
    EXPECT_EQ(lines.back().color, "#a8e0ff");
    ASSERT_TRUE(Inventory::instance().bag[0]);
    EXPECT_EQ(Inventory::instance().bag[0]->dur, 42);
}

TEST_F(FloorLootTest, AStackLockedToTheKillerWaitsForHimOrForTheTime) {
    // left_s is counted from now and may be 0 or negative for a lock that has run out. The time
    // shown is minutes and two-digit seconds.
    struct Case {
        const char* who;
        int64_t left_s;
        bool taken;
        const char* time_shown;
    };
    const std::vector<Case> cases = {
        {"Lain", 90, false, "1:30"},
        {"Lain", 5, false, "0:05"},
        {"Pembunuh", 90, true, ""},
        {"Lain", 0, true, ""},    // the lock ran out this very second
        {"Lain", -30, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + std::to_string(c.left_s));
        FloorLoot& l = start(c.who);
        const int64_t now = engine::unix_time();
        // The lock stores a point in time, not a duration, so it also runs out while the floor is
        // merely lying in a file.
        l.drop_loot({0, 0}, SWORD, 1, true, {"Pembunuh", now + c.left_s, -1});
        l.pickup_at({0, 0});
        EXPECT_EQ(l.floor().contains({0, 0}), !c.taken);
        // Built for the cases that are taken as well; there the expectation is that no such line
        // appears.
        const std::string msg = std::string("Barang ini milik Pembunuh (pembunuh terakhir). Bisa diambil siapa saja dalam ") +
                                c.time_shown + ".";
        EXPECT_EQ(chat_has(msg), !c.taken);
        EXPECT_EQ(floats() == std::vector<std::string>{"Terkunci"}, !c.taken);
        if (!c.taken) {
            EXPECT_EQ(w->effects().floats().back().size, 13);
        }
    }
}

TEST_F(FloorLootTest, TheFreeStackBesideALockedOneIsTakenAndTheLockIsStillTold) {
    FloorLoot& l = start("Lain");
    const int64_t now = engine::unix_time();
    l.drop_loot({0, 0}, SWORD, 1, true, {"Pembunuh", now + 61, -1});
    l.drop_loot({0, 0}, POTION, 3);
    // The free stack lies between two locked ones, so taking it must close the gap and keep the
    // order of the rest. The durability of 12 tells the two swords apart.
    l.drop_loot({0, 0}, SWORD, 1, true, {"Pembunuh", now + 61, 12});
    sounds();
    l.pickup_at({0, 0});
    const auto stayed = at({0, 0});
    ASSERT_EQ(stayed.size(), 2u);
    EXPECT_EQ(stayed[0].id, SWORD);
    EXPECT_EQ(stayed[1].dur, 12);
    EXPECT_EQ(Inventory::instance().bag_count(POTION), 3);
    // 61 seconds read as 1:01.
    EXPECT_TRUE(chat_has("Barang ini milik Pembunuh (pembunuh terakhir). Bisa diambil siapa saja dalam 1:01."));
    EXPECT_EQ(sounds(), std::vector<std::string>{"loot_pickup"});
    // The lock fields stay stored.
    EXPECT_EQ(file_json()["loot"][1]["until"], now + 61);
}

TEST_F(FloorLootTest, PickingOneIndexLeavesTheOthersAndNeedsALivingFreePlayer) {
    FloorLoot& l = start();
    l.drop_loot({0, 0}, POTION, 1);
    l.drop_loot({0, 0}, SWORD, 1);
    l.drop_loot({0, 0}, POTION, 2);
    // A stack on another tile, to show that the list and the index refer to the tile under the
    // player.
    l.drop_loot({2, 0}, POTION, 9);
    ASSERT_EQ(l.floor_items().size(), 3u);
    {
        // The input is held only inside these braces, and the pick-up in them must do nothing.
        test::HeldInput held(*w);
        l.pickup_floor(1);
    }
    w->player_dead = true;
    l.pickup_floor(1);
    EXPECT_TRUE(l.floor_items().empty());  // nothing shown to the dead
    w->player_dead = false;
    // Read through at(), because floor_items() gives the dead an empty list even though the stacks
    // still lie there.
    EXPECT_EQ(at({0, 0}).size(), 3u);
    l.pickup_floor(1);
    const auto stayed = l.floor_items();
    // The sword in the middle is gone. The two potion stacks keep their order and are not merged
    // into one of 3.
    ASSERT_EQ(stayed.size(), 2u);
    EXPECT_EQ(stayed[0].n, 1);
    EXPECT_EQ(stayed[1].n, 2);
    EXPECT_EQ(Inventory::instance().bag_count(SWORD), 1);
    l.pickup_floor(7);  // no such stack: the tile stays as it was
    EXPECT_EQ(l.floor_items().size(), 2u);
    EXPECT_EQ(at({2, 0}).size(), 1u);
}

TEST_F(FloorLootTest, APickUpTellsTheBagEvenWhenNothingWasTaken) {
    FloorLoot& l = start("Lain");
    l.drop_loot({0, 0}, SWORD, 1, true, {"Pembunuh", engine::unix_time() + 100, -1});
    int changes = 0;
    // Declared after the counter, so the connection ends before the variable it refers to does.
    engine::ScopedConnection conn = Inventory::instance().changed.connect([&] { ++changes; });
    l.pickup_at({0, 0});
    // The pick-up was refused by the lock, and the signal still comes, exactly once.
    EXPECT_EQ(changes, 1);
    l.pickup_at({4, 4});  // an empty tile does nothing at all
    EXPECT_EQ(changes, 1);
}

TEST_F(FloorLootTest, TheFileReadsBackWhatWasWrittenAndSkipsWhatItCannotPlace) {
    FloorLoot& l = start();
    l.drop_loot({2, 3}, SWORD, 1, true, {"Pembunuh", 1'700'000'500, 80});
    l.drop_loot({2, 3}, POTION, 7);
    // A negative coordinate has to survive writing and reading too.
    l.drop_loot({-4, 9}, POTION, 1);
    // A copy, since loading replaces the floor that l.floor() refers to.
    const auto before = l.floor();
    l.load_loot();
    EXPECT_EQ(l.floor(), before);

    // The first three entries land on (1, 1): a number that is 0, missing or negative becomes 1,
    // and a durability of -3 becomes -1. The next four are skipped for a missing x, an x given as
    // text, an unknown item and a list instead of an object. The last lands on (1, 2): 1.9 is cut
    // to 1, the durability is capped, and an owner or time of the wrong type counts as no lock.
    engine::write_text(path, R"({"loot": [
        {"x": 1, "y": 1, "id": 1, "n": 0},
        {"x": 1, "y": 1, "id": 1},
        {"x": 1, "y": 1, "id": 1, "n": -6, "dur": -3},
        {"y": 1, "id": 1, "n": 2},
        {"x": "1", "y": 1, "id": 1},
        {"x": 1, "y": 1, "id": 987654321, "n": 2},
        [1, 1, 1, 2],
        {"x": 1.9, "y": 2, "id": 97, "n": 1, "dur": 100000, "owner": 5, "until": "soon"}]})");
    l.load_loot();
    const auto& f = l.floor();
    ASSERT_EQ(f.size(), 2u);
    ASSERT_EQ(at({1, 1}).size(), 3u);
    for (const auto& s : at({1, 1})) EXPECT_EQ(s, (FloorStack{POTION, 1, "", 0, -1}));
    ASSERT_EQ(at({1, 2}).size(), 1u);
    EXPECT_EQ(at({1, 2})[0], (FloorStack{SWORD, 1, "", 0, Inventory::DUR_MAX}));
}

TEST_F(FloorLootTest, ADamagedFileGivesAnEmptyFloorAndIsKeptAside) {
    // In turn: text cut off in the middle, a list at the top, an object where the list of stacks
    // belongs, and an empty file.
    for (const char* text : {"{\"loot\": [{\"x\": 1", "[1, 2]", "{\"loot\": {\"x\": 1}}", ""}) {
        SCOPED_TRACE(text);
        FloorLoot& l = start();
        // Clears copies kept by an earlier pass or run, so that the one compared below comes from
        // this text.
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            if (e.path().filename().string().rfind("floor_loot_test.json.bad", 0) == 0) fs::remove(e.path());
        // Puts something on the floor first; an empty floor after loading then shows that the old
        // content was dropped.
        l.drop_loot({1, 1}, POTION, 1);
        engine::write_text(path, text);
        // Has to exist before the load to catch its warning.
        engine::LogCapture log;
        l.load_loot();
        EXPECT_TRUE(l.floor().empty());
        EXPECT_EQ(l.seen_mtime(), 0);
        EXPECT_TRUE(log.contains("floor loot", engine::LogLevel::Warning));
        // The next change writes a new file; the damaged one is still there to recover.
        l.drop_loot({2, 2}, POTION, 1);
        // The damaged text is kept word for word under the new name, while the new file holds just
        // the stack dropped afterwards.
        EXPECT_EQ(engine::read_text(path + ".bad"), std::string(text));
        EXPECT_EQ(file_json()["loot"].size(), 1u);
    }
}

TEST_F(FloorLootTest, WithoutAFileTheFloorIsEmptyAndNoTimeIsRemembered) {
    FloorLoot& l = start();
    l.drop_loot({1, 1}, POTION, 1);
    fs::remove(path);
    l.load_loot();
    EXPECT_TRUE(l.floor().empty());
    EXPECT_EQ(l.seen_mtime(), 0);
    // Two seconds are longer than the interval of the poll, so the missing file is really looked
    // for.
    l.poll_loot(2);  // still no file: nothing to take over
    EXPECT_TRUE(l.floor().empty());
}

TEST_F(FloorLootTest, OfflineTheFloorFollowsAnotherCopyWritingTheFileWithinAPoll) {
    FloorLoot& l = start();
    l.drop_loot({1, 1}, POTION, 1);
    // Another copy of the game writes its floor a little later.
    engine::write_text(path, R"({"loot":[{"x":4,"y":4,"id":97,"n":1}]})");
    // Both writes may fall within the resolution of the file time. Moving it three seconds on
    // makes sure that it differs from the remembered one.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(3));
    for (int i = 0; i < 5; ++i) l.process(0.25);  // 1.25 s: not looked at yet
    EXPECT_TRUE(l.floor().contains({1, 1}));
    // The sixth step makes 1.5 seconds, where the poll is due. Quarters add up without rounding,
    // so the limit is met exactly.
    l.process(0.25);
    EXPECT_FALSE(l.floor().contains({1, 1}));
    ASSERT_TRUE(l.floor().contains({4, 4}));
    // An unchanged file is not read again: a stack added in memory only stays.
    l.drop_loot({5, 5}, POTION, 1, false);
    // Three seconds, enough for two more polls. Reading the file again would wipe the unsaved
    // stack.
    for (int i = 0; i < 12; ++i) l.process(0.25);
    EXPECT_TRUE(l.floor().contains({5, 5}));
}

TEST_F(FloorLootTest, IncomingChangesReplaceTheTileAndSoundOnlyForNewItemsNearby) {
    FloorLoot& l = start();
    l.drop_loot({3, 3}, POTION, 2);
    sounds();
    const Json two_more = Json::array({Json::array({POTION, 2, "", 0, -1}), Json::array({SWORD, 2})});
    struct Case {
        const char* what;
        Cell tile;
        Json items;
        bool own_drop_just_now;
        bool sound;
    };
    // The cases build on each other. The first leaves 4 items on (3, 3), the second reduces them
    // to one potion, and the third swaps that for one sword, so the number does not grow and
    // nothing sounds.
    const std::vector<Case> cases = {
        {"more items within 8", {3, 3}, two_more, false, true},
        {"only removes", {3, 3}, Json::array({Json::array({POTION, 1})}), false, false},
        {"as many items, others", {3, 3}, Json::array({Json::array({SWORD, 1})}), false, false},
        {"more items 9 away", {9, 0}, two_more, false, false},
        {"right after the own drop", {2, 2}, two_more, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.own_drop_just_now) {
            // The player's own drop plays its sound at once and is discarded. The tile that comes
            // in 1.4 seconds later must not sound a second time.
            Inventory::instance().bag[0] = BagEntry{POTION, 1, -1};
            l.on_drop_requested(0);
            sounds();
            frame(1.4);
        }
        w->movement().place({0, 0});
        // From (0, 9) the tile (9, 0) is nine cells away on both axes, just outside the range of
        // 8.
        if (std::string(c.what) == "more items 9 away") w->movement().place({0, 9});
        l.net_loot_changed(c.tile, c.items);
        EXPECT_EQ(sounds(), c.sound ? std::vector<std::string>{"item_drop"} : std::vector<std::string>{});
        EXPECT_EQ(l.loot_items_at(c.tile).size(), c.items.size());
    }
    frame(0.2);  // now 1.6 s after the own drop
    // The tile goes from two stacks to one but from 4 items to 5. It sounds, so what counts is the
    // number of items and not of stacks.
    l.net_loot_changed({2, 2}, Json::array({Json::array({POTION, 5})}));
    EXPECT_EQ(sounds(), std::vector<std::string>{"item_drop"});
}

TEST_F(FloorLootTest, AnIncomingListIsReadDefensively) {
    FloorLoot& l = start();
    l.drop_loot({1, 1}, POTION, 3);
    // Two of six entries survive. A list without a number, an unknown item, a plain text and an id
    // given as text are dropped. In the last entry 0 becomes 1, owner and time have the wrong
    // types and fall back to no lock, and the durability of 9 is kept.
    l.net_loot_changed({1, 1}, Json::array({Json::array({SWORD, 1, "Pembunuh", 1'700'000'100, 55}),
                                           Json::array({POTION}), Json::array({UNKNOWN, 4}), Json("x"),
                                           Json::array({"1", 2}), Json::array({POTION, 0, 7, "t", 9})}));
    const auto s = at({1, 1});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (FloorStack{SWORD, 1, "Pembunuh", 1'700'000'100, 55}));
    EXPECT_EQ(s[1], (FloorStack{POTION, 1, "", 0, 9}));
    // An empty list removes the tile's entry altogether instead of leaving an empty one.
    l.net_loot_changed({1, 1}, Json::array());
    EXPECT_FALSE(l.floor().contains({1, 1}));
    // Offline the authority is this copy: an incoming tile is not written by itself.
    EXPECT_EQ(file_json()["loot"].size(), 1u);
}

TEST_F(FloorLootTest, TheSnapshotAndTileListsCarryEveryStackAndReplaceTheFloor) {
    FloorLoot& l = start();
    l.drop_loot({2, 1}, SWORD, 1, true, {"Pembunuh", 1'700'000'100, 5});
    l.drop_loot({0, 3}, POTION, 6);
    // A tile list names no tile and gives all five fields by position. The snapshot below uses
    // named fields with the tile and leaves out those that say nothing.
    EXPECT_EQ(l.loot_items_at({2, 1}), Json::parse(R"([[97, 1, "Pembunuh", 1700000100, 5]])"));
    EXPECT_EQ(l.loot_items_at({7, 7}), Json::array());
    const Json snap = l.loot_snapshot();
    EXPECT_EQ(snap, Json::parse(R"([{"x":2,"y":1,"id":97,"n":1,"owner":"Pembunuh","until":1700000100,"dur":5},
                                     {"x":0,"y":3,"id":1,"n":6}])"));

    Json nodes_seen;
    l.hooks.apply_nodes = [&](const Json& nodes) { nodes_seen = nodes; };
    // Not part of the snapshot taken above, so it has to be gone once that is applied.
    l.drop_loot({5, 5}, POTION, 1);
    Json entries = snap;
    // The unknown item must be skipped without spoiling the entries around it.
    entries.push_back({{"x", 6}, {"y", 6}, {"id", UNKNOWN}, {"n", 1}});
    l.net_snapshot(Json::array({Json{{"c", {1, 1}}}}), entries);
    // The node list is handed to the hook as it came; the floor does not interpret it.
    EXPECT_EQ(nodes_seen, Json::array({Json{{"c", {1, 1}}}}));
    EXPECT_EQ(l.loot_snapshot(), snap);
}

TEST_F(FloorLootTest, DroppingFromTheBagLaysTheStackUnderThePlayer) {
    FloorLoot& l = start();
    w->movement().place({4, 2});
    Inventory& inv = Inventory::instance();
    inv.bag[3] = BagEntry{POTION, 10, -1};
    inv.bag[5] = BagEntry{SWORD, 1, 33};
    std::vector<std::pair<int, bool>> dropped;
    l.hooks.bag_dropped = [&](int slot, bool emptied) { dropped.emplace_back(slot, emptied); };
    sounds();
    // Takes 4 of 10, so the slot is reported as not emptied. Without a number the whole stack
    // goes, as with the sword, whose durability of 33 goes along with it.
    l.on_drop_requested(3, 4);
    l.on_drop_requested(5);
    l.on_drop_requested(6);  // an empty slot drops nothing
    EXPECT_EQ(at({4, 2}), (std::vector<FloorStack>{{POTION, 4, "", 0, -1}, {SWORD, 1, "", 0, 33}}));
    EXPECT_EQ(inv.bag[3]->n, 6);
    EXPECT_FALSE(inv.bag[5]);
    EXPECT_EQ(dropped, (std::vector<std::pair<int, bool>>{{3, false}, {5, true}}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"item_drop", "item_drop"}));
    EXPECT_EQ(file_json()["loot"].size(), 2u);
}

TEST_F(FloorLootTest, RareDropsRollOnlyOnADungeonFloorAndRespectTheLevelCap) {
    FloorLoot& l = start();
    EXPECT_TRUE(l.floor_rare_drops({1, 1}, 1).empty());  // no dungeon at all
    l.hooks.rare_drops_at = [](Cell c) {
        if (c.x > 5) return Json();  // outside the floor
        // A chance of 1.0 always drops and 0.0 never does, so the result does not depend on luck.
        // The last three entries lack a chance, are no list or have a text as chance, and are
        // passed over.
        return Json::parse(R"([[97, 1.0], [1, 0.0], [10300, 1.0], [45, 1.0], [2], "x", [5, "often"]])");
    };
    EXPECT_TRUE(l.floor_rare_drops({8, 1}, 1).empty());
    // Level 1 allows up to level 4: the level 10 sword becomes the line's level 1 one, the
    // level 45 backpack has no line and drops nothing.
    EXPECT_EQ(l.floor_rare_drops({1, 1}, 1), (std::vector<int64_t>{97, 10100}));
    // Level 50 is above the cap's reach for these items, so the three certain ones come unchanged
    // and in the order of the list.
    EXPECT_EQ(l.floor_rare_drops({1, 1}, 50), (std::vector<int64_t>{97, 10300, 45}));
}

TEST_F(FloorLootTest, RareDropChancesFollowTheRandomSource) {
    engine::Rng rng(7);
    start();
    // A floor of its own with a seeded source, so every run rolls the same numbers. The one made
    // by start() uses the default source.
    FloorLoot l(*w, FloorLootFile(path), rng);
    l.hooks.rare_drops_at = [](Cell) { return Json::parse("[[97, 0.25]]"); };
    int hits = 0;
    for (int i = 0; i < 4000; ++i) hits += int(l.floor_rare_drops({0, 0}, 1).size());
    // 4000 rolls at 0.25 give 1000 on average with a deviation of about 27, so the limits of 150
    // either way are wide. They catch a wrong chance, not an unlucky seed.
    EXPECT_GT(hits, 850);
    EXPECT_LT(hits, 1150);
}

TEST_F(FloorLootTest, OnTheLanHostIncomingTilesAreWrittenAndOwnChangesSent) {
    // Hosting starts before the world is entered, so that the world comes up as the LAN host. Port
    // 0 lets the system choose a free one.
    ASSERT_EQ(net().host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
    FloorLoot& l = start();
    ASSERT_EQ(w->mode(), World::Mode::lan_host);
    l.net_loot_changed({2, 2}, Json::array({Json::array({POTION, 3})}));
    // The host is the authority, so an incoming tile goes to the file at once. Offline it would
    // stay in memory until the next save.
    EXPECT_EQ(file_json()["loot"], Json::parse(R"([{"x":2,"y":2,"id":1,"n":3}])"));
    l.pickup_at({2, 2});
    // Taking the last stack writes an empty list; the file does not disappear.
    EXPECT_EQ(file_json()["loot"], Json::array());
    // What the network hands over becomes the floor once connected, and only then.
    net().loot_changed.emit(Tile{4, 1}, Json::array({Json::array({SWORD, 1})}));
    EXPECT_FALSE(l.floor().contains({4, 1}));
    l.connect_net();
    net().loot_changed.emit(Tile{4, 1}, Json::array({Json::array({SWORD, 1})}));
    EXPECT_EQ(l.loot_items_at({4, 1}), Json::parse(R"([[97, 1, "", 0, -1]])"));
    net().snapshot.emit(Json::array(), Json::parse(R"([{"x":6,"y":0,"id":1,"n":2}])"));
    EXPECT_EQ(l.loot_snapshot(), Json::parse(R"([{"x":6,"y":0,"id":1,"n":2}])"));
}

TEST_F(FloorLootTest, TheLanHostTakesAPlayersTileAndPassesItOnToTheOthers) {
    ASSERT_EQ(net().host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
    start();
    // The world's own floor is the one that serves the players.
    FloorLoot& l = w->loot();
    // file_json() reads whatever path names, so it is turned to the file of the world's own floor.
    path = FloorLootFile().path();
    // Two further players in the same process. They are separate Net objects, while net() is the
    // host.
    Net a, b;
    std::vector<Json> to_a, to_b;
    const auto host_step = [](double dt) { net().poll(dt); };
    for (Net* peer : {&a, &b}) {
        bool joined = false;
        engine::ScopedConnection c = peer->join_result.connect([&](bool ok, const std::string&) { joined = ok; });
        peer->join(Json{{"name", peer == &a ? "A" : "B"}}, "127.0.0.1", net().hosted_port);
        // All three sides are polled while waiting; without that, neither the new connection nor
        // the one already made would get on.
        ASSERT_TRUE(test::pump({host_step, [&](double dt) { a.poll(dt); }, [&](double dt) { b.poll(dt); }},
                               [&] { return joined; }));
    }
    // Declared after the two players and the lists, so the connections are undone before anything
    // they use is destroyed.
    engine::ScopedConnection ca = a.loot_changed.connect([&](Tile, const Json& items) { to_a.push_back(items); });
    engine::ScopedConnection cb = b.loot_changed.connect([&](Tile t, const Json& items) {
        to_b.push_back(Json::array({Json::array({t.x, t.y}), items}));
    });
    // The second stack comes in the short form. The host completes it to five fields before
    // keeping it and passing it on.
    a.send_to_authority("_srv_loot", Json::parse(R"([[3, 1], [[97, 1, "Pembunuh", 1700000100, 40], [1, 2]]])"));
    ASSERT_TRUE(test::pump({host_step, [&](double dt) { a.poll(dt); }, [&](double dt) { b.poll(dt); }},
                           [&] { return !to_b.empty(); }));
    const Json tile = Json::parse(R"([[97, 1, "Pembunuh", 1700000100, 40], [1, 2, "", 0, -1]])");
    EXPECT_EQ(l.loot_items_at({3, 1}), tile);
    EXPECT_EQ(to_b[0], Json::array({Json::array({3, 1}), tile}));
    EXPECT_TRUE(to_a.empty());  // the sender has it already
    EXPECT_EQ(file_json()["loot"].size(), 2u);

    // The other direction. It also shows that the first player does receive tiles, so the empty
    // list above was no accident.
    b.send_to_authority("_srv_loot", Json::parse(R"([[5, 0], [[1, 4]]])"));
    ASSERT_TRUE(test::pump({host_step, [&](double dt) { a.poll(dt); }, [&](double dt) { b.poll(dt); }},
                           [&] { return !to_a.empty(); }));
    EXPECT_EQ(l.loot_items_at({5, 0}), Json::parse(R"([[1, 4, "", 0, -1]])"));
    EXPECT_EQ(to_a[0], Json::parse(R"([[1, 4, "", 0, -1]])"));
}

TEST_F(FloorLootTest, TheDedicatedServerKeepsItsFloorWithoutPictures) {
    ASSERT_TRUE(test::start_quiet_server());
    FloorLoot& l = start();
    ASSERT_EQ(w->mode(), World::Mode::server);
    l.drop_loot({1, 1}, SWORD, 1);
    l.net_loot_changed({2, 2}, Json::array({Json::array({POTION, 3})}));
    // Longer than the interval of the poll; the floor must come through it unchanged.
    l.process(5);
    EXPECT_EQ(file_json()["loot"].size(), 2u);
    EXPECT_EQ(l.loot_items_at({2, 2}), Json::parse(R"([[1, 3, "", 0, -1]])"));
}

TEST_F(FloorLootTest, StacksAreDrawnSmallerThanTheirIconOnTheCentreOfTheirTile) {
    FloorLoot& l = start();
    auto canvas = engine::Canvas::offscreen(192, 192);
    ASSERT_TRUE(canvas);
    const auto icon = ItemIcons::instance().icon(SWORD);
    ASSERT_TRUE(icon);
    l.drop_loot({1, 1}, SWORD, 1);
    l.drop_loot({5, 5}, POTION, 1);  // outside the view
    l.process(0.016);
    canvas->clear({0, 0, 0, 0});
    l.draw(*canvas, {0, 0, 192, 192});
    const engine::Image img = canvas->read_pixels();
    // Starts inside out, so the first painted pixel sets all four edges. If nothing is painted, x1
    // stays -1 and the assertion below stops the test.
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.get(x, y).a > 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0) << "nothing drawn";
    const float half_w = icon->width() * FloorLoot::ICON_SCALE / 2, half_h = icon->height() * FloorLoot::ICON_SCALE / 2;
    // Tile (1, 1) begins at 64 and is 64 wide, so its centre is at 96. One pixel of play on each
    // side allows for rounding.
    EXPECT_GE(x0, int(96 - half_w - 1));
    EXPECT_LE(x1, int(96 + half_w + 1));
    EXPECT_GE(y0, int(96 - half_h - 1));
    EXPECT_LE(y1, int(96 + half_h + 1));
    EXPECT_GT(x1 - x0, int(half_w));  // the icon, not a dot
}

class FloorLootWorldTest : public test::WorldSceneTest {
protected:
    // The file the world itself uses. It is removed before and after each test, so that no other
    // test finds loot lying around.
    std::string file = engine::user_path(FloorLootFile::NAME);
    void SetUp() override {
        WorldSceneTest::SetUp();
        fs::remove(file);
    }
    void TearDown() override {
        fs::remove(file);
        WorldSceneTest::TearDown();
    }
    // Clears the bag but not the floor. The world reads its file while it is built, so a test that
    // wants loot there writes the file before this call.
    World* enter_clean(const std::vector<std::string>& rows) {
        World* w = enter(rows, "Pemungut");
        Inventory::instance().bag.fill(std::nullopt);
        return w;
    }
};

TEST_F(FloorLootWorldTest, TheBuiltWorldLiesOnTheFileAndATapOnLootWalksThereAndPicksItUp) {
    engine::write_text(file, R"({"loot":[{"x":3,"y":0,"id":1,"n":2},{"x":0,"y":0,"id":97,"n":1,"dur":20}]})");
    World* w = enter_clean({"S....", "....."});
    ASSERT_TRUE(w && w->built());
    EXPECT_EQ(w->loot().floor().size(), 2u);
    // Loot under the player: taken at once, without walking.
    w->tap(WorldGeometry::center({0, 0}));
    EXPECT_EQ(Inventory::instance().bag_count(SWORD), 1);
    w->tap(WorldGeometry::center({3, 0}));
    // The tile is remembered when the walk begins, and the pick-up follows on arrival.
    EXPECT_EQ(w->movement().pending_loot_tile, (Cell{3, 0}));
    // At most two seconds for the three cells. The further second after it lets the arrival and
    // the pick-up finish.
    for (int i = 0; i < 20 && w->movement().tile_pos != Cell{3, 0}; ++i) frame(0.1);
    for (int i = 0; i < 10; ++i) frame(0.1);
    EXPECT_EQ(Inventory::instance().bag_count(POTION), 2);
    EXPECT_TRUE(w->loot().floor().empty());
    EXPECT_EQ(engine::read_text(file), std::string(R"({"loot":[]})"));
}

TEST_F(FloorLootWorldTest, KillLootLiesOnThePieceByPieceAndRareDropsAskTheFloor) {
    World* w = enter_clean({"S....", "....."});
    ASSERT_TRUE(w);
    auto& hooks = w->spawner().reward_hooks;
    // The world has to have filled both hooks; calling an empty function would throw.
    ASSERT_TRUE(hooks.drop && hooks.rare_drops);
    // Two pieces of one kill on the same tile remain two stacks of one.
    hooks.drop({2, 1}, SWORD);
    hooks.drop({2, 1}, SWORD);
    EXPECT_EQ(w->loot().loot_items_at({2, 1}), Json::parse(R"([[97, 1, "", 0, -1], [97, 1, "", 0, -1]])"));
    EXPECT_EQ(engine::parse_json(engine::read_text(file).value_or(""))->at("loot").size(), 2u);
    // Stands in for a dungeon floor that consists of column 4 alone; elsewhere the null value
    // means no rare drops.
    w->loot().hooks.rare_drops_at = [](Cell c) { return c.x == 4 ? Json::parse("[[97, 1.0]]") : Json(); };
    EXPECT_EQ(hooks.rare_drops({4, 0}, 1), std::vector<int64_t>{97});
    EXPECT_TRUE(hooks.rare_drops({3, 0}, 1).empty());
}

TEST_F(FloorLootWorldTest, OfflineTheFramePollsTheFileEveryOneAndAHalfSeconds) {
    World* w = enter_clean({"S....", "....."});
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->loot().floor().empty());
    // Written after the world was built without a file, so the poll is the one way this stack can
    // get onto the floor.
    engine::write_text(file, R"({"loot":[{"x":2,"y":1,"id":1,"n":5}]})");
    frame(1.0);
    EXPECT_TRUE(w->loot().floor().empty());
    // Together with the frame before, this makes exactly 1.5 seconds.
    frame(0.5);
    ASSERT_TRUE(w->loot().floor().contains({2, 1}));
    EXPECT_EQ(w->loot().floor().at({2, 1})[0].n, 5);
}

}  // namespace
}  // namespace tavri
