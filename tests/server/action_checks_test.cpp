// The server's checks of steps, chat, harvest hits and floor-loot changes.
#include <gtest/gtest.h>

#include "core/items.hpp"
#include "fake_server_world.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

class ChecksTest : public ServerTest {
protected:
    FakeServerWorld world;
    void SetUp() override {
        ServerTest::SetUp();
        start();
        playing(2, "ani", "Ani");
        ASSERT_TRUE(core->enter_world(2).is_object());
        core->world = &world;
    }
    void TearDown() override {
        core->world = nullptr;
        ServerTest::TearDown();
    }
    PlayerSession& s() { return core->session(2); }
    std::string move(Tile t) {
        std::string r = core->check_move(2, t);
        if (r.empty()) core->moved(2, t);
        return r;
    }
    // The first report after entering, from where the character was saved.
    std::string enter(Tile t) {
        s().character.save["pos"] = Json::array({t.x, t.y, 0});
        return move(t);
    }
};

TEST_F(ChecksTest, StepsSpendTheBucketAndTooManyAtOnceAreLag) {
    EXPECT_EQ(enter({40, 40}), "");
    // Of ten single steps at once with a full bucket, nine pass and the tenth is lag.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(move({40 + i, 40}), "") << i;
    EXPECT_EQ(move({50, 40}), "lag:terlalu cepat");
    EXPECT_EQ(s().buckets.move_tok, 0.0);
    // Walking at three tiles a second never runs out.
    for (int i = 0; i < 30; ++i) {
        clock.advance(1.0 / 3.0);
        EXPECT_EQ(move({49, 41 + i}), "") << i;
    }
    // The fourth too-fast burst within 30 s is named a speed hack.
    for (int burst = 0; burst < 3; ++burst) {
        clock.advance(1.0);
        Tile at = s().avatar.tile;
        std::string last;
        for (int i = 0; i < 12 && last.empty(); ++i) last = move({at.x, at.y + 1 + i});
        EXPECT_EQ(last, burst < 2 ? "lag:terlalu cepat" : "terlalu cepat berulang kali (speed hack?)") << burst;
    }
}

// A line that stalls hands over all it held at once: the steps an honest walker took in
// the quiet pass, while no client gets more than the rate over the whole stretch.
TEST_F(ChecksTest, AStalledLineCatchesUpWithoutGivingSpeed) {
    // Steps along a row, `every` seconds apart (0: all at once); the first refusal, or "".
    auto walk = [&](int steps, double every) {
        for (int i = 0; i < steps; ++i) {
            clock.advance(every);
            const std::string r = move({s().avatar.tile.x + 1, s().avatar.tile.y});
            if (!r.empty()) return r + " at step " + std::to_string(i + 1);
        }
        return std::string();
    };
    struct Case {
        const char* what;
        double walked, quiet;  // seconds of walking before the stall, of the stall
        int burst;             // steps that arrive together after it
        const char* first_refusal;
    };
    const Case cases[] = {
        // Walking at the game's pace (a step each 0.5 s) through a 12 s stall.
        {"honest walker, 12 s stall", 10, 12, 24, ""},
        {"honest walker, 40 s stall", 10, 40, 80, ""},
        // 7 left in the bucket after the last step, 3 a second over the 12 s, and the
        // one step of grace.
        {"more than the stall explains", 10, 12, 50, "lag:terlalu cepat at step 45"},
        // A second of silence is no stall.
        {"burst after a short pause", 10, 1, 12, "lag:terlalu cepat at step 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->moved(2, {0, static_cast<int32_t>(10 * (&c - cases))});
        clock.advance(10.0);
        ASSERT_EQ(walk(static_cast<int>(c.walked * 2), 0.5), "");
        clock.advance(c.quiet);
        EXPECT_EQ(walk(c.burst, 0), c.first_refusal);
        s().watch.speed_hits.clear();
        s().watch.corr_t.reset();
    }
    // What the stall made up for is gone once its reports are in: the next burst meets the
    // plain bucket.
    core->moved(2, {0, 50});
    clock.advance(10.0);
    ASSERT_EQ(walk(4, 0.5), "");
    clock.advance(12.0);
    ASSERT_EQ(walk(20, 0), "");
    for (int i = 0; i < 6; ++i) ASSERT_EQ(walk(1, 1.0), "");
    clock.advance(1.0);
    EXPECT_EQ(walk(12, 0), "lag:terlalu cepat at step 10");
}

TEST_F(ChecksTest, ASpeedHackGainsNothingByPausingLikeAStall) {
    EXPECT_EQ(move({0, 0}), "");
    const double from = clock.engine;
    // Pauses as long as a stall, each followed by 10 s at six tiles a second: over the whole
    // run it never gets more than the bucket and the rate give, every sprint is cut short,
    // and it is named.
    int accepted = 0;
    bool named = false;
    for (int round = 0; round < 3; ++round) {
        clock.advance(12.0);
        int refused = 0;
        for (int i = 0; i < 60; ++i) {
            clock.advance(1.0 / 6.0);
            const Tile next{s().avatar.tile.x + 1, 0};
            const std::string r = move(next);
            if (r.empty()) ++accepted;
            else ++refused;
            named = named || r == "terlalu cepat berulang kali (speed hack?)";
            ASSERT_LE(accepted, 9 + 3.0 * (clock.engine - from)) << "round " << round << ", step " << i;
        }
        EXPECT_GT(refused, 0) << round;
    }
    EXPECT_TRUE(named);
}

TEST_F(ChecksTest, JumpsAreLagNearbyTeleportsFarAndAllowedOnlyWhereTheMapSays) {
    world.blocked = {{41, 40}, {41, 39}, {41, 41}};
    EXPECT_EQ(enter({40, 40}), "");
    EXPECT_EQ(move({42, 40}), "lag:lompat 2 petak");  // the wall has no two-step way round
    s().watch.corr_t.reset();
    EXPECT_EQ(move({40, 48}), "lag:lompat 8 petak");
    EXPECT_EQ(move({40, 51}), "teleport (40, 40) -> (40, 51)");
    EXPECT_EQ(move({41, 40}), "menembus tembok / keluar peta / lahan sewa orang lain (41, 40)");
    world.land[{40, 41}] = "Budi";
    EXPECT_EQ(move({40, 41}), "menembus tembok / keluar peta / lahan sewa orang lain (40, 41)");
    world.land[{40, 41}] = "Ani";
    EXPECT_EQ(move({40, 41}), "");
    // Into a dungeon from beside its gate, then to the start tile: two jumps, the second too soon.
    world.gates = {{40, 43}};
    world.floor = {{500, 500}};
    clock.advance(3.0);
    EXPECT_EQ(move({500, 500}), "");
    clock.advance(1.0);
    EXPECT_EQ(move(world.start), "teleport terlalu sering");
    clock.advance(1.5);
    EXPECT_EQ(move(world.start), "");
}

TEST_F(ChecksTest, TheFirstPlaceAfterEnteringIsTheSavedTileOrTheStart) {
    world.start = {5, 5};
    const struct {
        Json saved;
        Tile first;
        std::string why;
        Tile placed;
    } cases[] = {
        {Json::array({100, 100, 0}), {100, 100}, "", {100, 100}},
        {Json::array({100, 100, 0}), {5, 5}, "", {5, 5}},  // the game could not take the saved tile
        {Json::array({100, 100, 0}), {150, 100}, "masuk di (150, 100), bukan di tempat tersimpan (100, 100)", {100, 100}},
        {Json::array({100, 100, 0}), {101, 100}, "masuk di (101, 100), bukan di tempat tersimpan (100, 100)", {100, 100}},
        {Json(), {150, 100}, "masuk di (150, 100), bukan di tempat tersimpan (5, 5)", {5, 5}},
        {Json::array({-9999, -9999, 0}), {5, 5}, "", {5, 5}},
        // A saved tile walled in since goes back to the start, where the game puts it.
        {Json::array({7, 7, 0}), {60, 7}, "masuk di (60, 7), bukan di tempat tersimpan (5, 5)", {5, 5}},
    };
    world.blocked = {{7, 7}};
    for (const auto& c : cases) {
        ASSERT_TRUE(core->enter_world(2).is_object());
        if (c.saved.is_null()) s().character.save.erase("pos");
        else s().character.save["pos"] = c.saved;
        EXPECT_EQ(move(c.first), c.why) << c.saved.dump();
        // A refusal is answered with a correction to the place the server took.
        const std::optional<Tile> back = c.why.empty() ? std::optional<Tile>(s().avatar.tile) : core->correction(2);
        EXPECT_EQ(back, c.placed) << c.saved.dump();
        EXPECT_EQ(s().avatar.tile, c.placed);
        // And the game's step back onto it is taken.
        if (!c.why.empty()) {
            EXPECT_EQ(move(c.placed), "");
        }
    }
}

TEST_F(ChecksTest, ASaveBeforeTheFirstStepDoesNotMoveTheCharacter) {
    ASSERT_TRUE(core->enter_world(2).is_object());
    s().character.save["pos"] = Json::array({100, 100, 0});
    clock.advance(60);
    Json moved = s().character.save;
    moved["pos"] = Json::array({101, 101, 0});
    EXPECT_EQ(client_save(2, moved), "");
    EXPECT_EQ(s().character.save["pos"], Json::array({100, 100, 0}));
}

TEST_F(ChecksTest, ATwoTileStepRoundAWallCornerNeedsAWalkableWay) {
    world.blocked = {{41, 40}};
    EXPECT_EQ(enter({40, 40}), "");
    EXPECT_EQ(move({41, 41}), "");  // down, then right
    EXPECT_EQ(s().buckets.move_tok, 6.0);
    world.blocked = {{41, 40}, {40, 41}};
    core->moved(2, {40, 40});
    EXPECT_EQ(move({41, 41}), "lag:lompat 2 petak");
}

TEST_F(ChecksTest, ACorrectionSilencesReportsForFourSeconds) {
    EXPECT_EQ(enter({10, 10}), "");
    EXPECT_EQ(core->check_move(2, {10, 21}), "teleport (10, 10) -> (10, 21)");
    ASSERT_EQ(core->correction(2), (Tile{10, 10}));
    EXPECT_EQ(core->check_move(2, {10, 11}), "skip");
    clock.advance(4.5);
    EXPECT_EQ(core->check_move(2, {10, 11}), "lag:menunggu koreksi");
    EXPECT_FALSE(s().watch.corr_t);
    EXPECT_EQ(move({10, 11}), "");
    // Reporting the corrected tile ends the wait at once.
    ASSERT_EQ(core->correction(2), (Tile{10, 11}));
    EXPECT_EQ(move({10, 11}), "");
    EXPECT_EQ(move({10, 12}), "");
}

TEST_F(ChecksTest, FarTilesDoNotWrapAround) {
    EXPECT_EQ(enter({INT32_MAX, 0}), "");
    EXPECT_EQ(move({INT32_MIN, 0}), "teleport (2147483647, 0) -> (-2147483648, 0)");
    EXPECT_FALSE(core->check_node_hit(2, {INT32_MIN + 1, 0}));
}

TEST_F(ChecksTest, ChatIsCleanedCutAndRateLimited) {
    EXPECT_EQ(core->check_chat(2, std::string(200, 'a')), std::string(160, 'a'));
    EXPECT_EQ(core->check_chat(2, "\t[b]hai\n"), "[lb]b]hai");
    for (int i = 0; i < 3; ++i) EXPECT_NE(core->check_chat(2, "lagi"), "");
    EXPECT_EQ(core->check_chat(2, "lagi"), "");
    EXPECT_EQ(link->to(2, "_cl_notice").back().args, Json::array({"Jangan spam chat."}));
    EXPECT_EQ(core->check_chat(99, "tanpa sesi"), "");
}

TEST_F(ChecksTest, ChatSaidDuringAStallArrivesWhole) {
    // A line every 3 s through a 20 s stall, all arriving together, then one too many.
    clock.advance(10.0);
    EXPECT_NE(core->check_chat(2, "sebelum"), "");
    clock.advance(20.0);
    for (int i = 0; i < 7; ++i) EXPECT_NE(core->check_chat(2, "tertahan " + std::to_string(i)), "") << i;
    EXPECT_TRUE(link->to(2, "_cl_notice").empty());
    for (int i = 0; i < 12; ++i) core->check_chat(2, "spam");
    EXPECT_EQ(link->to(2, "_cl_notice").back().args, Json::array({"Jangan spam chat."}));
}

TEST_F(ChecksTest, LootChangesNeedReachRealItemsAndRespectLocks) {
    core->moved(2, {10, 10});
    const int64_t item = 1;
    ASSERT_TRUE(Items::instance().exists(item));
    EXPECT_TRUE(core->check_loot(2, {11, 11}, Json::array({Json::array({item, 2})}), Json::array()));
    EXPECT_FALSE(core->check_loot(2, {13, 10}, Json::array({Json::array({item, 1})}), Json::array()));
    EXPECT_NE(cheat_log().find("ubah loot dari jauh (13, 10) (posisi (10, 10))"), std::string::npos);
    EXPECT_FALSE(core->check_loot(2, {10, 10}, Json::array({Json::array({987654321, 1})}), Json::array()));
    // Another's locked stack stays until its lock ends; taking it then is credited.
    const Json locked = Json::array({Json::array({item, 3, "Budi", core->now() + 60, -1})});
    clock.advance(1.0);
    EXPECT_FALSE(core->check_loot(2, {10, 10}, Json::array(), locked));
    EXPECT_NE(cheat_log().find("mengambil loot terkunci milik Budi"), std::string::npos);
    EXPECT_EQ(s().watch.strike_t.size(), 2u);  // the reach and the bad item; the grab is no strike
    clock.advance(61.0);
    const int64_t rev = s().saves.rev;
    EXPECT_TRUE(core->check_loot(2, {10, 10}, Json::array(), locked));
    EXPECT_EQ(s().saves.pick[item], 3);
    EXPECT_EQ(s().saves.rev, rev) << "an allowed change leaves the client's copy in step";
}

TEST_F(ChecksTest, ARefusedLootChangeLeavesTheClientsCopyBehind) {
    core->moved(2, {10, 10});
    const int64_t rev = s().saves.rev;
    const Json held = s().character.save;
    // The client took the stack into its bag from too far away.
    EXPECT_FALSE(core->check_loot(2, {14, 10}, Json::array(), Json::array({Json::array({1, 5})})));
    EXPECT_EQ(s().saves.rev, rev + 1);
    clock.advance(60);
    EXPECT_EQ(core->save(2, held, false, rev).rfind("data lama", 0), 0u) << "its save still names the old number";
}

TEST_F(ChecksTest, ALockedStackMustComeBackWithItsOwnerAndLock) {
    core->moved(2, {10, 10});
    const int64_t item = 1, lock = core->now() + 60;
    const Json locked = Json::array({Json::array({item, 3, "Budi", lock, -1}), Json::array({item, 2, "", 0, -1})});
    auto after = [&](Json entries) {
        clock.advance(1.0);
        return core->check_loot(2, {10, 10}, entries, locked);
    };
    // Same totals, but the owner rewritten or the lock shortened: the stack is gone.
    EXPECT_FALSE(after(Json::array({Json::array({item, 3, "Ani", lock, -1}), Json::array({item, 2, "", 0, -1})})));
    EXPECT_FALSE(after(Json::array({Json::array({item, 5, "", 0, -1})})));
    EXPECT_FALSE(after(Json::array({Json::array({item, 3, "Budi", lock - 59, -1}), Json::array({item, 2, "", 0, -1})})));
    EXPECT_TRUE(s().saves.pick.empty());
    // Taking only the free stack, or adding to the tile, leaves the lock whole.
    EXPECT_TRUE(after(Json::array({Json::array({item, 3, "Budi", lock, -1})})));
    EXPECT_EQ(s().saves.pick[item], 2);
    EXPECT_TRUE(after(Json::array({Json::array({item, 1, "", 0, -1}), Json::array({item, 3, "Budi", lock, -1}),
                                   Json::array({item, 2, "", 0, -1})})));
    EXPECT_TRUE(s().watch.strike_t.empty());
}

TEST_F(ChecksTest, HarvestHitsNeedReachAndAPause) {
    core->moved(2, {10, 10});
    clock.advance(1.0);
    EXPECT_TRUE(core->check_node_hit(2, {12, 8}));
    EXPECT_FALSE(core->check_node_hit(2, {12, 8}));  // too soon, silently
    clock.advance(0.5);
    EXPECT_FALSE(core->check_node_hit(2, {13, 10}));
    EXPECT_NE(cheat_log().find("panen dari jauh (13, 10)"), std::string::npos);
}

}  // namespace
}  // namespace tavri::test
