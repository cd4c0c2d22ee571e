// Leader boards over the stored characters: the order and its ties, who stands on a board,
// the first 50 and the asking player's own place, the minute the rows are kept, and a
// rebuild reading only the character files that changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "engine/core/files.hpp"
#include "server/char_file_reader.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Reads the disk and counts the reads of each file.
struct CountingReader : CharFileReader {
    // A name that was not read has no entry, so comparing the whole map also proves which files
    // were left alone.
    std::map<std::string, int> reads;  // by file name
    std::optional<Json> read(const std::string& path) override {
        // The count goes up before the load, so a read that fails is counted too. The folder is
        // cut off, which lets tests name "ana.json" wherever the character folder lies.
        ++reads[std::filesystem::path(path).filename().string()];
        return engine::load_json_file(path);
    }
};

// Runs a started server whose files go in through save_char and whose boards come out through the
// rankings query. Time for the kept rows moves with clock.advance, while the files carry real
// times from the file system, so a test steers the two separately.
class RankingsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        start();
    }
    // A character file as the server writes it.
    void stored(const std::string& name, const Json& save, const std::string& vocation = "warrior") {
        // A failed ASSERT leaves only this helper. The test goes on after it, so later failures in
        // the same test may just follow from a character that was not stored.
        ASSERT_TRUE(core->save_char(Json{{"name", name}, {"owner", "x"}, {"vocation", vocation}, {"save", save}}));
    }
    static Json lv(int64_t level, int64_t xp = 0) { return Json{{"level", level}, {"xp", xp}}; }
    // The kills and deaths sit under "stats" while the level is at the top of the save. The pvp
    // board needs both places, the level being its last tie-break.
    static Json pvp(int64_t pk, int64_t pd, int64_t level) {
        return Json{{"level", level}, {"stats", {{"pk", pk}, {"pd", pd}}}};
    }
    Json ask(const std::string& board, const std::string& kind = "all", const std::string& me = "") {
        // Goes straight to the rankings, without the session that a "rank" request needs, so a
        // test can ask for any name as the player. An empty name stands for nobody.
        return core->rankings.query(board, kind, me);
    }
    // The boards read through a counter from now on.
    CountingReader& counting() {
        auto reader = std::make_unique<CountingReader>();
        // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
        // object where it is, so the reference holds for as long as the rankings keep this reader.
        CountingReader& out = *reader;
        core->rankings.use_reader(std::move(reader));
        return out;
    }
    // Every character file as if written an hour ago.
    void written_long_ago() {
        // last_write_time takes time points of the file clock, whose epoch need not be that of
        // system_clock, so the hour is counted back on that clock.
        const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& e : std::filesystem::directory_iterator(core->char_dir()))
            std::filesystem::last_write_time(e.path(), then);
    }
    std::string file_of(const std::string& lower_name) const { return core->char_dir() + "/" + lower_name + ".json"; }
    static std::vector<std::string> names(const Json& r) {
        std::vector<std::string> out;
        // A row is place, name, vocation, score and a second value, so index 1 is the name.
        for (const auto& row : r["rows"]) out.push_back(row[1]);
        return out;
    }
};

TEST_F(RankingsTest, BoardsOrderByTheirScoresAndBreakTiesByTheNextValue) {
    stored("Ana", pvp(5, 3, 10));
    stored("Budi", pvp(5, 1, 8));
    stored("Citra", pvp(5, 1, 12));
    stored("Dewi", pvp(0, 0, 40));
    stored("Eka", Json{{"level", 12}, {"xp", 500}});

    Json r = ask("pvp");
    // All three have 5 kills. Ana's 3 deaths put her last, and Budi and Citra with 1 death each
    // are split by level, 12 before 8.
    EXPECT_EQ(names(r), (std::vector<std::string>{"Citra", "Budi", "Ana"}))
        << "fewer deaths first, then the higher level; no kills, no place";
    EXPECT_EQ(r["total"], 3);
    EXPECT_EQ(r["rows"][0], Json::array({1, "Citra", "warrior", 5, 1}));

    r = ask("level");
    EXPECT_EQ(names(r), (std::vector<std::string>{"Dewi", "Eka", "Citra", "Ana", "Budi"}))
        << "equal levels go by experience";
    // Eka's 500 experience decides the tie with Citra at level 12 but is not sent: the last value
    // of a level row is 0.
    EXPECT_EQ(r["rows"][1], Json::array({2, "Eka", "warrior", 12, 0}));
    EXPECT_EQ(r["total"], 5);
}

TEST_F(RankingsTest, GatheringBoardsCountCraftingIntoTheSumAndLeaveOutAMissingKind) {
    stored("Ana", Json{{"level", 3}, {"gather", {{"fish", {{"lv", 4}, {"xp", 10}}}, {"smith", {{"lv", 9}}}}}});
    stored("Budi", Json{{"level", 7}, {"gather", {{"wood", {{"lv", 6}, {"xp", 99}}}, {"ore", {{"lv", 6}}}}}});
    // "junk" holds a bare number instead of an object with a level. It adds nothing to the sum,
    // which stays at 4, and does not cost Citra the place.
    stored("Citra", Json{{"level", 9}, {"gather", {{"fish", {{"lv", 4}, {"xp", 30}}}, {"junk", 5}}}});
    stored("Dewi", Json{{"level", 20}});

    Json r = ask("gather", "fish");
    EXPECT_EQ(r["kind"], "fish");
    // Both have fish level 4. Citra leads in experience (30 against 10) and in character level (9
    // against 3), so this order does not tell which of the two broke the tie.
    EXPECT_EQ(names(r), (std::vector<std::string>{"Citra", "Ana"}));
    // On a gathering board the last value is the character's level, here 9, and not the experience
    // of the skill.
    EXPECT_EQ(r["rows"][0], Json::array({1, "Citra", "warrior", 4, 9}));

    r = ask("gather", "all");
    EXPECT_EQ(names(r), (std::vector<std::string>{"Ana", "Budi", "Citra"})) << "13 with smithing, 12, 4";
    EXPECT_EQ(r["rows"][0], Json::array({1, "Ana", "warrior", 13, 3}));

    // An unknown kind falls back to "all" and an unknown board to "level". The reply names the
    // board and kind that were really used, so a caller can tell that its wish was not met.
    r = ask("gather", "flowers");
    EXPECT_EQ(r["kind"], "all");
    EXPECT_EQ(r["total"], 3);
    r = ask("dragons");
    EXPECT_EQ(r["board"], "level");
    EXPECT_EQ(names(r).front(), "Dewi");
}

TEST_F(RankingsTest, ThePlayerBeyondTheFirstFiftyGetsItsOwnRow) {
    // The levels fall from 199 to 120, one for each number, so the place of PemainN is N: Pemain73
    // has level 127 and place 73.
    for (int i = 1; i <= 80; ++i) stored("Pemain" + std::to_string(i), lv(200 - i), "wizard");
    // The name is asked in lower case and still finds "Pemain73", so the player's row is looked up
    // without regard to case.
    Json r = ask("level", "all", "pemain73");
    EXPECT_EQ(r["rows"].size(), 50u);
    EXPECT_EQ(r["rows"][49][0], 50);
    EXPECT_EQ(r["total"], 80);
    EXPECT_EQ(r["me"], Json::array({73, "Pemain73", "wizard", 127, 0}));
    EXPECT_EQ(ask("level", "all", "Pemain7")["me"][0], 7);
    EXPECT_EQ(ask("pvp", "all", "Pemain7")["me"], Json::array()) << "not on that board";
    EXPECT_EQ(ask("level", "all", "")["me"], Json::array());
}

TEST_F(RankingsTest, RowsAreKeptForAMinuteAndAnOnlineSaveStandsInForTheFile) {
    stored("Ana", lv(5));
    playing(2, "budi", "Budi");
    Json r = ask("level");
    EXPECT_EQ(r["age"], 0);
    EXPECT_EQ(names(r), (std::vector<std::string>{"Ana", "Budi"}));

    stored("Citra", lv(9));
    // Only the session's copy changes and the file keeps the older level, so a 30 on the board can
    // come from nowhere but the session.
    core->sessions.at(2).character.save["level"] = 30;  // an accepted save not yet on disk
    clock.advance(59);
    r = ask("level");
    EXPECT_EQ(r["age"], 59);
    EXPECT_EQ(names(r), (std::vector<std::string>{"Ana", "Budi"})) << "the same rows";

    // The 60th second is the first at which the rows are built anew. Both changes made since the
    // first query appear together: Budi 30, Citra 9, Ana 5.
    clock.advance(1);
    r = ask("level");
    EXPECT_EQ(r["age"], 0);
    EXPECT_EQ(names(r), (std::vector<std::string>{"Budi", "Citra", "Ana"}));
    EXPECT_EQ(r["rows"][0][3], 30);
}

TEST_F(RankingsTest, ARebuildReadsOnlyTheFilesThatChanged) {
    stored("Ana", lv(5));
    stored("Budi", lv(6));
    stored("Citra", lv(7));
    playing(2, "dewi", "Dewi");
    // A file read just after it was written may have to be read again, since its time and size
    // cannot prove it unchanged. Ageing the files makes the exact read counts below hold.
    written_long_ago();
    CountingReader& files = counting();
    EXPECT_EQ(names(ask("level")), (std::vector<std::string>{"Citra", "Budi", "Ana", "Dewi"}));
    EXPECT_EQ(files.reads,
              (std::map<std::string, int>{{"ana.json", 1}, {"budi.json", 1}, {"citra.json", 1}, {"dewi.json", 1}}));

    files.reads.clear();
    stored("Budi", lv(9));  // the same size, a new time
    clock.advance(59);
    EXPECT_EQ(names(ask("level")), (std::vector<std::string>{"Citra", "Budi", "Ana", "Dewi"}));
    EXPECT_TRUE(files.reads.empty()) << "within the minute nothing is read";

    clock.advance(1);
    Json r = ask("level");
    EXPECT_EQ(names(r), (std::vector<std::string>{"Budi", "Citra", "Ana", "Dewi"}));
    EXPECT_EQ(r["rows"][0][3], 9);
    EXPECT_EQ(files.reads, (std::map<std::string, int>{{"budi.json", 1}}));

    // A new accepted save of an online character shows without its file being read.
    written_long_ago();
    // Setting the times again makes the files look changed. This extra query takes up those reads,
    // so the counter cleared after it shows the next rebuild alone.
    clock.advance(60);
    ask("level");
    files.reads.clear();
    core->sessions.at(2).character.save["level"] = 50;
    clock.advance(60);
    r = ask("level");
    EXPECT_EQ(names(r), (std::vector<std::string>{"Dewi", "Budi", "Citra", "Ana"}));
    EXPECT_EQ(r["rows"][0][3], 50);
    EXPECT_TRUE(files.reads.empty());
}

TEST_F(RankingsTest, AWriteWithTheSameTimeAndSizeRightAfterAReadStillShows) {
    // The file system's clock moves in steps: two writes within one step share a time.
    stored("Ana", lv(5));
    // The time is kept from the first write and put back after the second. Levels 5 and 8 are both
    // one digit, so neither time nor size gives the change away.
    const auto stamp = std::filesystem::last_write_time(file_of("ana"));
    EXPECT_EQ(ask("level")["rows"][0][3], 5);
    stored("Ana", lv(8));
    std::filesystem::last_write_time(file_of("ana"), stamp);
    clock.advance(60);
    EXPECT_EQ(ask("level")["rows"][0][3], 8);
}

TEST_F(RankingsTest, AFileThatIsGoneLeavesTheBoard) {
    const std::vector<std::function<void(const std::string&)>> ways = {
        [](const std::string& f) { engine::remove_file(f); },
        [](const std::string& f) { engine::rename_file(f, f + ".deleted_1"); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // Each round has its own names, so a row left over from the round before could not pass
        // for a new one.
        const std::string ana = "Ana" + std::to_string(i), budi = "Budi" + std::to_string(i);
        stored(ana, lv(5));
        stored(budi, lv(6));
        written_long_ago();
        clock.advance(60);
        EXPECT_EQ(names(ask("level")), (std::vector<std::string>{budi, ana}));
        ways[i](file_of("budi" + std::to_string(i)));
        clock.advance(60);
        const Json r = ask("level");
        EXPECT_EQ(names(r), (std::vector<std::string>{ana}));
        EXPECT_EQ(r["total"], 1);
        // Without this the next round would also find Ana0, and its list and total of 1 would not
        // match.
        engine::remove_file(file_of("ana" + std::to_string(i)));
    }
}

TEST_F(RankingsTest, OnlyReadableRecordsOfLivingCharactersCount) {
    stored("Ana", lv(5));
    stored("Budi", lv(6));
    engine::write_text(core->char_dir() + "/rusak.json", "{\"name\": ");
    // Level 99 would lead the board, so a nameless record that slipped through could not go
    // unnoticed.
    engine::write_text(core->char_dir() + "/tanpa.json", R"({"name": "", "save": {"level": 99}})");
    engine::write_text(core->char_dir() + "/daftar.json", R"({"name": "Daftar", "save": [1, 2]})");
    engine::write_text(core->char_dir() + "/besar.json",
                       R"({"name": "Besar", "save": {"level": 1, "gather": {"a": {"lv": 9223372036854775807},
                           "b": {"lv": 9223372036854775807}}}})");
    engine::rename_file(core->char_dir() + "/budi.json", core->char_dir() + "/budi.json.deleted_1");
    EXPECT_EQ(names(ask("level")), (std::vector<std::string>{"Ana", "Besar"}));
    // Adding two levels of INT64_MAX in a signed 64-bit number would overflow, which is undefined
    // behaviour in C++.
    EXPECT_EQ(ask("gather")["rows"][0][3], INT64_MAX) << "the sum stops at the largest number";
}

TEST_F(RankingsTest, TheRequestAnswersForThePlayersCharacter) {
    stored("Ana", lv(5));
    playing(2, "budi", "Budi");
    // The request names no character: the player's row is found through the session of peer 2.
    // Peer 9 has no session and is refused before any board is made.
    Json r = core->request(2, "rank", Json{{"board", "level"}});
    EXPECT_TRUE(r["ok"].get<bool>());
    EXPECT_EQ(r["me"][1], "Budi");
    EXPECT_EQ(r["kind"], "all");
    EXPECT_EQ(core->request(9, "rank", Json::object())["msg"], "Belum masuk.");
}

}  // namespace
}  // namespace tavri::test
