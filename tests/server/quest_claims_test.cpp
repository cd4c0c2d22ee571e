// A quest hand-in claimed on the server: the refusals in their order, a claim made once,
// and the reward let into the next save only after the claim (or paid into the save
// played again when no save of the client's took it in).
#include <gtest/gtest.h>

#include <filesystem>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/quests.hpp"
#include "engine/core/files.hpp"
#include "server/commit_journal.hpp"
#include "server/validator.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Plays quest hand-ins through the "quest_done" request, using this small book in place of the
// game's own. An accepted claim is remembered for the character and adds its reward to
// saves.earn_gold and saves.pick, the allowance by which the client's next save may grow. If the
// connection or the server ends before such a save arrives, the next play pays the reward into the
// stored save and keeps owing what does not fit. The tests follow a claim along both ways, and
// check that refused or unwritable claims leave the allowance, the claims and the file untouched.
const char* BOOK = R"({
  "quests": {
    "first": {"name": "Pertama", "objectives": [], "reward": {"gold": 50000, "items": [[1, 2]],
              "items_voc": {"wizard": [[2, 1]]}}},
    "second": {"name": "Kedua", "requires": "first", "objectives": []},
    "high": {"name": "Tinggi", "level": 9, "objectives": []},
    "wiz": {"name": "Sihir", "vocation": "wizard", "objectives": []},
    "side": {"name": "Samping", "extra": true, "objectives": []},
    "later": {"name": "Nanti", "objectives": []},
    "daily": {"name": "Harian", "repeatable": true, "reward": {"gold": 10}, "objectives": []}
  },
  "npcs": {
    "10,5": {"name": "Kepala", "quests": ["first", "second", "side"]},
    "12,5": {"name": "Pemburu", "after": "10,5", "quests": ["later"]}
  }
})";

// Adds up an item over everything the validator counts in a save. A save it cannot count gives 0,
// the same as one without the item.
int64_t held(const Json& save, int64_t item) {
    int64_t n = 0;
    for (const auto& [id, count] : Validator::count_items(save).value_or(Validator::Counts{}))
        if (id == item) n += count;
    return n;
}

struct QuestClaimsTest : ServerTest {
    void SetUp() override {
        ServerTest::SetUp();
        Items::instance().load();
        // The book is shared by the whole process, not owned by the core. Should the text above
        // fail to parse, the book would be empty and the claims would fail as unknown quests.
        Quests::set_book(engine::parse_json(BOOK).value_or(Json::object()));
        start();
        playing(2, "rana", "Rana");
        clock.advance(60);
    }
    void TearDown() override {
        // Puts the game's own quests back, or later tests in the same process would run on the
        // small book.
        Quests::load_file(engine::data_path("data/quests.json"));
        ServerTest::TearDown();
    }
    // Looked up anew at each call, because some tests destroy the core and start another; a
    // reference kept across that would point into the old one. It throws when peer 2 has no
    // session.
    PlayerSession& s() { return core->sessions.at(2); }
    Json claim(const std::string& id, int peer = 2) { return core->request(peer, "quest_done", {{"id", id}}); }
    // Marks a quest done directly in the live save, as an accepted client save would, without
    // making a claim.
    void done(const std::string& id) { s().character.save["quests"][id] = {{"s", "done"}, {"p", Json::array()}}; }
};

TEST_F(QuestClaimsTest, AClaimIsRefusedForTheFirstReasonThatHolds) {
    struct Case {
        const char* id;
        const char* msg;
    };
    // Level 3 is below the 9 that "high" asks for.
    s().character.save["level"] = 3;
    for (const Case c : {Case{"nothing", "Quest tidak dikenal."}, Case{"second", "Selesaikan quest sebelumnya dulu."},
                         Case{"high", "Level belum cukup."}, Case{"wiz", "Quest ini untuk vocation lain."},
                         Case{"later", "Selesaikan dulu quest NPC sebelumnya."}}) {
        const Json r = claim(c.id);
        EXPECT_FALSE(r["ok"].get<bool>()) << c.id;
        EXPECT_EQ(r["msg"], c.msg) << c.id;
    }
    EXPECT_EQ(claim("first", 9)["msg"], "Belum masuk.") << "a peer with no session";
    // None of the refusals may leave a claim or an allowance behind.
    EXPECT_TRUE(s().character.q_claimed.empty());
    EXPECT_EQ(s().saves.earn_gold, 0);

    // The earlier giver's chain counts done or claimed quests; an extra one is not needed.
    done("first");
    // "later" waits for the giver at 10,5, whose chain is "first" and "second"; "side" is extra
    // and does not count. With only "first" done, "second" is still missing.
    EXPECT_EQ(claim("later")["msg"], "Selesaikan dulu quest NPC sebelumnya.");
    EXPECT_TRUE(claim("second")["ok"].get<bool>()) << "its required quest is done";
    // "second" has been claimed but is not marked done in the save, and the claim alone is enough.
    EXPECT_TRUE(claim("later")["ok"].get<bool>()) << "the chain before it is done or claimed";
}

TEST_F(QuestClaimsTest, AClaimCountsOnceAndLetsItsRewardIntoTheNextSave) {
    Json proposal = s().character.save;
    // Exactly the gold that "first" pays, so the same proposal can be sent before and after the
    // claim, and the claim is what makes the difference.
    proposal["gold"] = engine::json_int(s().character.save, "gold", 0) + 50000;  // far beyond what play earns
    EXPECT_NE(client_save(2, proposal), "") << "unexplained gold is refused before the claim";
    clock.advance(10);

    const Json r = claim("first");
    EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
    EXPECT_EQ(r["msg"], "");
    EXPECT_EQ(s().saves.earn_gold, 50000);
    EXPECT_EQ(s().saves.pick[1], 2);
    // Item 2 is in the book for wizards only. count() is used because [] would add an entry for
    // it.
    EXPECT_EQ(s().saves.pick.count(2), 0u) << "only the player's vocation's items";

    const Json again = claim("first");
    EXPECT_FALSE(again["ok"].get<bool>());
    EXPECT_EQ(again["msg"], "Hadiah quest ini sudah diambil.");
    EXPECT_EQ(s().saves.earn_gold, 50000) << "a second claim adds nothing";

    EXPECT_EQ(client_save(2, proposal), "") << "the claimed gold is allowed";
    done("first");
    // With the claim list emptied, only the save still says that the quest is done, and that too
    // is enough to refuse.
    s().character.q_claimed.clear();
    EXPECT_EQ(claim("first")["msg"], "Hadiah quest ini sudah diambil.") << "done in the accepted save";
}

TEST_F(QuestClaimsTest, ARewardClaimedBeforeTheServerStopsIsInTheSavePlayedAfterTheRestart) {
    struct Case {
        const char* what;
        bool bag_full;
    };
    for (const Case c : {Case{"room in the bag", false}, Case{"a full bag", true}}) {
        SCOPED_TRACE(c.what);
        if (c.bag_full) {
            Inventory& inv = core->state(2);
            // Every cell gets item 97, so the two potions of the reward find no place.
            for (auto& cell : inv.bag) cell = BagEntry{97, 1, -1};
            core->state_changed(2);
            // The full bag has to be on file, since the restart below loads the character from
            // there.
            ASSERT_TRUE(core->flush_save(s()));
        }
        // Measured in each round, because the gold paid in the first one stays in the character's
        // save.
        const int64_t gold = engine::json_int(s().character.save, "gold", 0);
        const int64_t potions = held(s().character.save, 1);
        ASSERT_TRUE(claim("first")["ok"].get<bool>());
        // Nothing but the file outlives the process, and no save took the reward in.
        core.reset();
        start();
        auth(2, "login", "rana", "geheim123");
        const Json played = core->play(2, "Rana");
        ASSERT_FALSE(played.contains("err")) << played.dump();
        const Json& save = played["save"];
        EXPECT_EQ(engine::json_int(save, "gold", 0), gold + 50000);
        EXPECT_EQ(save["quests"]["first"]["s"], "done");
        // With a full bag both potions stay owed and the count does not change; with room both are
        // in the save. The gold is paid either way.
        const int64_t owed = c.bag_full ? 2 : 0;  // what finds no cell stays owed
        EXPECT_EQ(held(save, 1), potions + 2 - owed);
        EXPECT_EQ(s().saves.earn_gold, 0);
        // Items still owed come back as an allowance, so a later save may take them in once there
        // is room.
        EXPECT_EQ(s().saves.pick[1], owed);
        const Json rec = core->load_char("Rana");
        // The paid save is already stored when play returns it; otherwise another stop at this
        // point could pay the reward twice or lose it.
        EXPECT_EQ(rec["save"], save) << "on file before the player has it";
        EXPECT_EQ(rec["credits"]["gold"], 0);
        EXPECT_EQ(engine::json_int(rec["credits"]["items"], "1", 0), owed);
        EXPECT_EQ(claim("first")["msg"], "Hadiah quest ini sudah diambil.");
        // The next case claims it anew.
        Json fresh = rec;
        // A past claim shows in three places: the list of claims, the quest's state in the save
        // and the credits. All three are removed, and the core is started again so that no session
        // still remembers it.
        fresh.erase("quests_claimed");
        fresh["save"]["quests"].erase("first");
        fresh.erase("credits");
        ASSERT_TRUE(core->save_char(fresh));
        core.reset();
        start();
        auth(2, "login", "rana", "geheim123");
        ASSERT_FALSE(core->play(2, "Rana").contains("err"));
        clock.advance(60);
    }
}

TEST_F(QuestClaimsTest, AGoldRewardThatWouldPassTheSaveCapIsRefusedAndStaysClaimable) {
    s().character.save["gold"] = Validator::GOLD_MAX - 60000;
    // Gold earned but not yet saved counts too: 20000 and the reward of 50000 are 70000, while
    // only 60000 fit under the cap.
    s().saves.earn_gold = 20000;
    const Json r = claim("first");
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(r["msg"], "Emasmu sudah terlalu banyak untuk menerima hadiah ini. Belanjakan atau simpan dulu sebagian.");
    EXPECT_TRUE(s().character.q_claimed.empty());
    EXPECT_EQ(s().saves.earn_gold, 20000);
    // Without the earned gold the 50000 fit into the room of 60000, and the earlier refusal has
    // not used up the claim.
    s().saves.earn_gold = 0;
    EXPECT_TRUE(claim("first")["ok"].get<bool>());
}

TEST_F(QuestClaimsTest, AClaimHoldsForTheCharacterAcrossReconnectsButNotForItsSiblings) {
    const int64_t gold = engine::json_int(s().character.save, "gold", 0);
    ASSERT_TRUE(claim("first")["ok"].get<bool>());
    ASSERT_TRUE(claim("daily")["ok"].get<bool>());
    core->on_left(2);
    ASSERT_TRUE(auth(2, "login", "rana", "geheim123").value("ok", false));
    ASSERT_FALSE(core->play(2, "Rana").contains("err"));
    EXPECT_EQ(claim("first")["msg"], "Hadiah quest ini sudah diambil.") << "on file, though no save of the client's came";
    // "first" pays 50000 and "daily" 10, both added although the client never sent a save.
    EXPECT_EQ(engine::json_int(s().character.save, "gold", 0), gold + 50010) << "what the claims paid is in the save played";
    EXPECT_TRUE(claim("daily")["ok"].get<bool>()) << "a repeatable quest is claimed once per connection";

    // Another character of the same account has its own claims.
    ASSERT_EQ(core->char_create(2, "Rani", Json::object()), "");
    ASSERT_FALSE(core->play(2, "Rani").contains("err"));
    EXPECT_TRUE(claim("first")["ok"].get<bool>());
}

TEST_F(QuestClaimsTest, GoldThatWouldPassTheSaveCapWaits) {
    s().character.save["gold"] = 2000000000 - 60000;
    // Against a cap of 2000000000 the sum is just over: 11000 and 50000 are 61000, with room for
    // 60000.
    s().saves.earn_gold = 11000;
    const Json r = claim("first");
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(r["msg"], "Emasmu sudah terlalu banyak untuk menerima hadiah ini. Belanjakan atau simpan dulu sebagian.");
    EXPECT_EQ(s().saves.earn_gold, 11000);
    EXPECT_TRUE(s().character.q_claimed.empty()) << "it can be claimed once the gold is spent";
    s().saves.earn_gold = 0;
    EXPECT_TRUE(claim("first")["ok"].get<bool>()) << "room again once the earned gold is saved";
}

TEST_F(QuestClaimsTest, AClaimThatCannotBeWrittenDownPaysNothing) {
    const std::string path = core->char_path("Rana");
    const std::string staged = CommitJournal::staged_path(path, "quest.claim");
    struct Case {
        const char* what;
        std::string blocked;  // made a folder, so it can be neither read nor replaced
    };
    // The first case stops the claim at the character's own file, the second while the new text is
    // being staged beside it.
    for (const Case& c : {Case{"the character file", path}, Case{"the claim's staged text", staged}}) {
        SCOPED_TRACE(c.what);
        // The text is kept because the first case has to delete the file, and it serves as the
        // measure for the last check.
        const std::optional<std::string> was = engine::read_text(path);
        if (c.blocked == path) {
            // A folder cannot be made where a file stands, so the file goes first; at the staged
            // path nothing is in the way.
            ASSERT_TRUE(engine::remove_file(path));
        }
        ASSERT_TRUE(engine::make_dirs(c.blocked));
        const Json r = claim("first");
        EXPECT_FALSE(r["ok"].get<bool>());
        EXPECT_EQ(r["msg"], "Gagal menyimpan data. Coba lagi nanti.");
        EXPECT_EQ(s().saves.earn_gold, 0);
        EXPECT_TRUE(s().saves.pick.empty());
        // The second case relies on this as well: a claim left in memory would be refused as
        // already taken, not as unwritable.
        EXPECT_TRUE(s().character.q_claimed.empty());
        std::filesystem::remove_all(c.blocked);
        if (c.blocked == path) {
            ASSERT_TRUE(engine::write_text(path, *was));
        }
        // In the second case nothing was put back by the test, so this shows that a failed staging
        // leaves the real file alone.
        EXPECT_EQ(engine::read_text(path), was) << "the file is as it was";
    }
}

}  // namespace
}  // namespace tavri::test
