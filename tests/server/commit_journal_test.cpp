// Steps over several files: all of them land or none, and whatever a crash left is
// finished (when the step's record was on disk) or thrown away (when it was not) before
// anything else reads the files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "server/commit_journal.hpp"

namespace tavri::test {
namespace {

using engine::Json;

class CommitJournalTest : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        root = (std::filesystem::temp_directory_path() /
                ("tavri-journal-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        std::filesystem::remove_all(root);
        ASSERT_TRUE(engine::make_dirs(root + "/server/chars"));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string at(const std::string& rel) const { return root + "/" + rel; }
    std::string text(const std::string& rel) const { return engine::read_text(at(rel)).value_or("<none>"); }
    void put(const std::string& rel, const std::string& t) { ASSERT_TRUE(engine::write_text(at(rel), t)); }
    CommitJournal journal() const {
        return CommitJournal(root, at("server/commit.json"), {root, at("server"), at("server/chars")},
                             engine::kModeOwnerOnly);
    }
    // Every file under the root, so a leftover temporary shows.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), root).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(CommitJournalTest, AStepWritesAndMovesItsFilesAndLeavesNothingBehind) {
    put("server/chars/kaya.json", "old kaya");
    put("server/market.json", "old book");
    CommitJournal j = journal();
    FileStep step("market.buy");
    step.write(at("server/chars/kaya.json"), "new kaya");
    step.write(at("server/market.json"), "new book");
    step.move(at("server/chars/kaya.json"), at("server/chars/kaya.json.deleted_1"));
    step.write(at("server/chars/kaya.json.deleted_1"), "kaya aside");
    ASSERT_TRUE(j.run(step));
    EXPECT_EQ(files(), (std::vector<std::string>{"server/chars/kaya.json.deleted_1", "server/market.json"}));
    EXPECT_EQ(text("server/market.json"), "new book");
    EXPECT_EQ(text("server/chars/kaya.json.deleted_1"), "kaya aside");
}

TEST_F(CommitJournalTest, AStepThatCannotWriteOneFileChangesNone) {
    put("server/chars/kaya.json", "old kaya");
    put("server/market.json", "old book");
    CommitJournal j = journal();
    FileStep step("trade");
    step.write(at("server/chars/kaya.json"), "new kaya");
    step.write(at("server/missing/budi.json"), "new budi");  // its folder is not there
    EXPECT_FALSE(j.run(step));
    FileStep outside("trade");
    outside.write(at("server/chars/kaya.json"), "new kaya");
    outside.write("/tmp/elsewhere.json", "no");  // not under the root
    EXPECT_FALSE(j.run(outside));
    EXPECT_EQ(text("server/chars/kaya.json"), "old kaya");
    EXPECT_EQ(files(), (std::vector<std::string>{"server/chars/kaya.json", "server/market.json"}));
}

// What a crash leaves at each moment of a two-file step, and what start-up makes of it.
TEST_F(CommitJournalTest, StartUpFinishesARecordedStepAndThrowsAwayAnUnrecordedOne) {
    const std::string tmp_a = "server/chars/kaya.json.commit-trade.tmp";
    const std::string tmp_b = "server/chars/budi.json.commit-trade.tmp";
    const std::string record = R"({"step":"trade","ops":[{"w":"server/chars/kaya.json"},{"w":"server/chars/budi.json"}]})";
    const struct {
        const char* moment;
        bool tmp_a, tmp_b, record;
        const char *kaya, *budi, *line;
    } cases[] = {
        {"first text staged", true, false, false, "old kaya", "old budi", "dibuang (1 file sementara dihapus)"},
        {"both staged", true, true, false, "old kaya", "old budi", "dibuang (2 file sementara dihapus)"},
        {"recorded", true, true, true, "new kaya", "new budi", "diselesaikan"},
        {"first renamed", false, true, true, "new kaya", "new budi", "diselesaikan"},
        {"both renamed", false, false, true, "new kaya", "new budi", "diselesaikan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        put("server/chars/kaya.json", c.tmp_a ? "old kaya" : "new kaya");
        put("server/chars/budi.json", c.tmp_b || !c.record ? "old budi" : "new budi");
        if (c.tmp_a) put(tmp_a, "new kaya");
        if (c.tmp_b) put(tmp_b, "new budi");
        if (c.record) put("server/commit.json", record);
        CommitJournal j = journal();
        ASSERT_EQ(j.recovered().size(), 1u);
        EXPECT_NE(j.recovered()[0].find("[server] langkah trade"), std::string::npos) << j.recovered()[0];
        EXPECT_NE(j.recovered()[0].find(c.line), std::string::npos) << j.recovered()[0];
        EXPECT_EQ(text("server/chars/kaya.json"), c.kaya);
        EXPECT_EQ(text("server/chars/budi.json"), c.budi);
        EXPECT_EQ(files(), (std::vector<std::string>{"server/chars/budi.json", "server/chars/kaya.json"}));
        // Nothing is left to do a second time.
        EXPECT_TRUE(journal().recovered().empty());
    }
}

TEST_F(CommitJournalTest, AMoveInARecordIsDoneOnceAndNeverOverAFileThatIsThere) {
    put("server/chars/kaya.json", "kaya");
    put("server/commit.json",
        R"({"step":"char.delete","ops":[{"mv":"server/chars/kaya.json","to":"server/chars/kaya.json.deleted_5"}]})");
    journal();
    EXPECT_EQ(files(), (std::vector<std::string>{"server/chars/kaya.json.deleted_5"}));
    // The same record once more, with a new character of that name made since: it stays.
    put("server/chars/kaya.json", "new kaya");
    put("server/commit.json",
        R"({"step":"char.delete","ops":[{"mv":"server/chars/kaya.json","to":"server/chars/kaya.json.deleted_5"}]})");
    journal();
    EXPECT_EQ(text("server/chars/kaya.json"), "new kaya");
    EXPECT_EQ(text("server/chars/kaya.json.deleted_5"), "kaya");
}

TEST_F(CommitJournalTest, ARecordThatCouldLeadOutsideTheFolderIsSetAsideUnused) {
    // The last two are named like staged texts: once written, they would be swept away.
    for (const char* path : {"/etc/passwd", "../outside.json", "server/../../x", "server//chars", "./server/x", "",
                             "server/a.commit-trade.tmp", "s.commit-x"}) {
        SCOPED_TRACE(path);
        const std::string record = Json{{"step", "trade"}, {"ops", Json::array({Json{{"w", path}}})}}.dump();
        EXPECT_FALSE(CommitJournal::read_record(record).has_value());
        put("server/commit.json", record);
        CommitJournal j = journal();
        ASSERT_EQ(j.recovered().size(), 1u);
        EXPECT_NE(j.recovered()[0].find("tidak terbaca"), std::string::npos);
        EXPECT_FALSE(engine::file_exists(at("server/commit.json")));
    }
    for (const char* text : {"", "{", "[]", R"({"step":"Trade!","ops":[{"w":"a"}]})",
                             R"({"step":"trade","ops":[]})", R"({"step":"trade","ops":[{"mv":"a"}]})",
                             // One file moved twice: a redo would take the first move as done.
                             R"({"step":"char.delete","ops":[{"mv":"a","to":"b"},{"mv":"a","to":"c"}]})"})
        EXPECT_FALSE(CommitJournal::read_record(text).has_value()) << text;
    // A record that writes or moves the record itself: finishing it would leave a record that
    // no longer says what it did. Set aside at start-up, and never written by a step.
    put("server/chars/kaya.json", "kaya");
    for (const Json& op : {Json{{"w", "server/commit.json"}}, Json{{"mv", "server/commit.json"}, {"to", "server/x"}},
                           Json{{"mv", "server/chars/kaya.json"}, {"to", "server/commit.json"}}}) {
        SCOPED_TRACE(op.dump());
        put("server/commit.json", Json{{"step", "char.delete"}, {"ops", Json::array({op})}}.dump());
        put("server/commit.json.commit-char.delete.tmp", "new");
        CommitJournal j = journal();
        ASSERT_EQ(j.recovered().size(), 2u);
        EXPECT_NE(j.recovered()[0].find("tidak terbaca"), std::string::npos);
        EXPECT_FALSE(engine::file_exists(at("server/commit.json")));
        EXPECT_EQ(text("server/chars/kaya.json"), "kaya");
        EXPECT_TRUE(journal().recovered().empty()) << "a second start-up found work";
        FileStep step("char.delete");
        if (op.contains("w")) step.write(at("server/commit.json"), "new");
        else step.move(at(op["mv"].get<std::string>()), at(op["to"].get<std::string>()));
        EXPECT_FALSE(j.run(step));
        EXPECT_EQ(text("server/chars/kaya.json"), "kaya");
        for (const std::string& f : files()) EXPECT_EQ(f.find(".commit-"), std::string::npos) << f;
    }
}

}  // namespace
}  // namespace tavri::test
