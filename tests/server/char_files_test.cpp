// Character files and accounts that must agree: owners checked on every use, the
// start-up repair after a crash, the bounds on creating and deleting, and file modes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

constexpr const char* kTooFast = "Terlalu cepat. Tunggu sebentar lalu coba lagi.";

unsigned mode_of(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
}

class CharFilesTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        start(Json{{"char_ops_burst", 100}});
    }
    // Restarts the server on the same folders, as after a crash.
    void restart(const Json& over = Json{{"char_ops_burst", 100}}) {
        core.reset();
        start(over);
    }
    Json chars_of(const std::string& user) { return core->acc.load_acc(user)["chars"]; }
    void set_chars(const std::string& user, const Json& chars) {
        Json a = core->acc.load_acc(user);
        a["chars"] = chars;
        ASSERT_TRUE(core->acc.save_acc(a));
    }
    void write_char(const std::string& name, const Json& owner) {
        Json rec{{"name", name}, {"vocation", "warrior"}, {"save", Json{{"level", 3}}}};
        if (!owner.is_null()) rec["owner"] = owner;
        ASSERT_TRUE(engine::write_text(core->char_path(name), rec.dump()));
    }
    std::vector<std::string> files_like(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& f : engine::list_dir(core->char_dir()))
            if (f.find(part) != std::string::npos) out.push_back(f);
        return out;
    }
};

TEST_F(CharFilesTest, AStaleEntryNeverReachesAnotherAccountsCharacter) {
    join(2, "anto");
    join(3, "budi");
    // What a crash in the middle of a deletion left: anto still lists a name whose
    // file is gone, and budi has since created that name.
    ASSERT_EQ(core->char_create(3, "Bayangan", Json::object()), "");
    set_chars("anto", Json::array({"Bayangan"}));

    EXPECT_TRUE(core->char_list("anto").empty());
    EXPECT_EQ(core->play(2, "Bayangan")["err"], "Karakter tidak ditemukan di akunmu.");
    EXPECT_EQ(core->char_delete(2, "Bayangan"), "");
    EXPECT_EQ(chars_of("anto"), Json::array()) << "only the stale entry goes";
    EXPECT_EQ(core->load_char("Bayangan")["owner"], "budi");
    EXPECT_TRUE(files_like(".deleted_").empty());
    EXPECT_EQ(core->char_list("budi").size(), 1u);
    EXPECT_FALSE(core->play(3, "Bayangan").contains("err"));
}

TEST_F(CharFilesTest, StartUpRepairMakesAccountsAndFilesAgree) {
    struct Case {
        const char* what;
        Json anto, budi;   // the two lists as found
        const char* file;  // one character file as found ("" for none)
        Json owner;        // its owner (null: none written)
        Json anto_after, budi_after;
        bool file_stays;   // still in place under its own name, owned by `owner_after`
        const char* owner_after;
    };
    const Json none = Json::array();
    const Case cases[] = {
        {"entry without a file", Json::array({"Hilang"}), none, "", nullptr, none, none, false, ""},
        {"file no account lists", none, none, "Yatim", "anto", none, none, false, ""},
        {"file of a missing account", none, none, "Yatim", "siapa", none, none, false, ""},
        {"file listed by another account than its owner", Json::array({"Salah"}), none, "Salah", "budi", none, none,
         false, ""},
        {"both list it, the file is budi's", Json::array({"Rebut"}), Json::array({"Rebut"}), "Rebut", "budi", none,
         Json::array({"Rebut"}), true, "budi"},
        {"entry and file agree", Json::array({"Cocok"}), none, "Cocok", "anto", Json::array({"Cocok"}), none, true,
         "anto"},
        {"entry in another case", Json::array({"cocok"}), none, "Cocok", "anto", Json::array({"Cocok"}), none, true,
         "anto"},
        {"owner-less file, one account lists it", Json::array({"Lama"}), none, "Lama", nullptr, Json::array({"Lama"}),
         none, true, "anto"},
        {"the same entry twice", Json::array({"Dua", "Dua"}), none, "Dua", "anto", Json::array({"Dua"}), none, true,
         "anto"},
        {"entries that are no names", Json::array({7, "../x"}), none, "", nullptr, none, none, false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core.reset();
        UserFolderTest::TearDown();  // a fresh pair of folders per case
        UserFolderTest::SetUp();
        clock.unix = 1'770'000'000 + n++;
        start();
        join(2, "anto");
        join(3, "budi");
        set_chars("anto", c.anto);
        set_chars("budi", c.budi);
        if (*c.file) write_char(c.file, c.owner);

        restart();
        EXPECT_EQ(chars_of("anto"), c.anto_after);
        EXPECT_EQ(chars_of("budi"), c.budi_after);
        if (*c.file) {
            EXPECT_EQ(engine::file_exists(core->char_path(c.file)), c.file_stays);
            // Nothing is ever removed: what had to go lies beside, under a new name.
            EXPECT_EQ(files_like(".lost_").size(), c.file_stays ? 0u : 1u);
        }
        if (c.file_stays) {
            EXPECT_EQ(core->load_char(c.file)["owner"], c.owner_after);
            EXPECT_EQ(core->char_list(c.owner_after).size(), 1u);
        }
        // A second start finds nothing left to mend.
        auto listing = engine::list_dir(core->char_dir());
        restart();
        EXPECT_EQ(chars_of("anto"), c.anto_after);
        EXPECT_EQ(engine::list_dir(core->char_dir()), listing);
    }
}

TEST_F(CharFilesTest, ACharacterGoneFromItsFolderLeavesItsGuildAtStartUp) {
    join(2, "anto");
    ASSERT_EQ(core->char_create(2, "Ada", Json::object()), "");
    // What a crash between moving the file aside and leaving the guild left behind.
    ASSERT_TRUE(engine::write_text(
        engine::user_path("server/guilds.json"),
        Json{{"next", 2},
             {"guilds",
              {{"1", {{"name", "Elang"}, {"owner", "Hilang"}, {"members", {{"Hilang", "owner"}, {"Ada", "member"}}}}}}}}
            .dump()));
    restart();
    EXPECT_EQ(core->guilds.guild_name_of("Hilang"), "");
    EXPECT_EQ(core->guilds.guild_name_of("Ada"), "Elang");
    EXPECT_EQ(core->guilds.guild_of("Ada")["owner"], "Ada") << "the place passes on as when a member is deleted";

    // A new character of the freed name starts outside the guild.
    join(3, "budi");
    ASSERT_EQ(core->char_create(3, "Hilang", Json::object()), "");
    EXPECT_EQ(core->guilds.guild_name_of("Hilang"), "");
}

TEST_F(CharFilesTest, TextsAKillLeftHalfWrittenAreSweptAtStartUp) {
    join(2, "anto");
    ASSERT_EQ(core->char_create(2, "Ada", Json::object()), "");
    const std::string account = engine::user_path("server/accounts/anto.json");
    const std::vector<std::string> left = {
        account + ".tmp",                                                    // a registration or account write
        engine::user_path("server/accounts/baru.json.tmp"),                  // a registration that never finished
        core->char_path("Ada") + ".bg.tmp",                                  // the writer's thread
        engine::user_path("server/guilds.json.tmp"),
    };
    for (const std::string& f : left) ASSERT_TRUE(engine::write_text(f, "{\"half\""));
    const std::optional<std::string> acc_text = engine::read_text(account), char_text = engine::read_text(core->char_path("Ada"));
    engine::LogCapture cap;
    restart();
    for (const std::string& f : left) EXPECT_FALSE(engine::file_exists(f)) << f;
    EXPECT_EQ(engine::read_text(account), acc_text);
    EXPECT_EQ(engine::read_text(core->char_path("Ada")), char_text);
    EXPECT_TRUE(cap.contains("[perbaikan] 4 file sementara dari tulisan yang terputus dihapus"));
    EXPECT_FALSE(core->acc.exists("baru"));
}

TEST_F(CharFilesTest, RepairLeavesTheCharactersOfAnUnreadableAccountAlone) {
    join(2, "anto");
    ASSERT_EQ(core->char_create(2, "Aman", Json::object()), "");
    ASSERT_TRUE(engine::write_text(core->acc.path_of("anto"), "{broken"));
    restart();
    EXPECT_TRUE(engine::file_exists(core->char_path("Aman")));
    EXPECT_TRUE(files_like(".lost_").empty());
}

TEST_F(CharFilesTest, CreatingAndDeletingAreRateLimitedPerSession) {
    restart(Json::object());  // the shipped limits: a burst of 5, then 6 a minute
    join(2, "cepat");
    for (const char* name : {"Kilat A", "Kilat B", "Kilat C"})
        ASSERT_EQ(core->char_create(2, name, Json::object()), "");
    for (const char* name : {"Kilat A", "Kilat B"}) ASSERT_EQ(core->char_delete(2, name), "");
    EXPECT_EQ(core->char_create(2, "Terlambat", Json::object()), kTooFast);
    EXPECT_FALSE(engine::file_exists(core->char_path("Terlambat")));
    EXPECT_EQ(core->char_delete(2, "Kilat C"), kTooFast);
    EXPECT_EQ(chars_of("cepat"), Json::array({"Kilat C"}));
    clock.advance(10);  // one more a tenth of a minute later
    EXPECT_EQ(core->char_create(2, "Terlambat", Json::object()), "");
    EXPECT_EQ(core->char_create(2, "Lagi", Json::object()), kTooFast);
    // Each session has a bucket of its own.
    join(3, "lambat");
    EXPECT_EQ(core->char_create(3, "Pelan", Json::object()), "");
    // Refusals for a bad name cost nothing.
    EXPECT_EQ(core->char_create(2, "x", Json::object()), "Nama karakter 3-16 huruf/angka (boleh spasi tunggal).");
}

TEST_F(CharFilesTest, EachAccountKeepsItsNewestDeletedCopies) {
    restart(Json{{"char_ops_burst", 100}, {"deleted_chars_kept", 3}});
    join(2, "hapus");
    join(3, "simpan");
    ASSERT_EQ(core->char_create(3, "Milik Simpan", Json::object()), "");
    clock.advance(1);
    ASSERT_EQ(core->char_delete(3, "Milik Simpan"), "");
    for (int i = 0; i < 6; ++i) {
        clock.advance(1);
        ASSERT_EQ(core->char_create(2, "Ulang", Json::object()), "");
        ASSERT_EQ(core->char_delete(2, "Ulang"), "");
    }
    auto copies = core->deleted_chars().of("hapus");
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(files_like("ulang.json.deleted_"), copies) << "the oldest three are gone from the disk";
    EXPECT_EQ(files_like("milik simpan.json.deleted_").size(), 1u) << "another account's copy is not touched";

    // Copies from before the bound are pruned at start-up, the newest kept.
    restart(Json{{"deleted_chars_kept", 1}});
    EXPECT_EQ(files_like("ulang.json.deleted_"), std::vector<std::string>{copies.back()});
}

TEST_F(CharFilesTest, ServerFoldersAndFilesAreTheOwnersOnly) {
    join(2, "rahasia");
    ASSERT_EQ(core->char_create(2, "Rahasia", Json::object()), "");
    core->log_cheat(2, "uji");
    EXPECT_EQ(mode_of(engine::user_path("server")), 0700u);
    EXPECT_EQ(mode_of(core->char_dir()), 0700u);
    EXPECT_EQ(mode_of(engine::user_path("server/accounts")), 0700u);
    EXPECT_EQ(mode_of(core->acc.path_of("rahasia")), 0600u);
    EXPECT_EQ(mode_of(core->char_path("Rahasia")), 0600u);
    EXPECT_EQ(mode_of(core->cheat_log_path()), 0600u);
}

}  // namespace
}  // namespace tavri::test
