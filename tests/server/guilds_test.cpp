// Guilds on the server: the name rule, founding for platinum,
// invitations and their expiry, handing over and disbanding, the message of the day, the
// guild file, and a deleted owner's succession; with the views and lines members get.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "engine/core/files.hpp"
#include "server/guild_rules.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

TEST(GuildRulesTest, NamesAreTrimmedSquashedAndLimitedToLettersDigitsAndSpaces) {
    // Length is judged after trimming and squashing: "N  M" becomes three characters and passes,
    // while "  NM  " comes down to two and fails. A tab is not treated as a blank to squash but
    // refused, and so is a letter outside ASCII.
    struct Case {
        const char* raw;
        const char* clean;  // nullptr: refused
    } cases[] = {
        {"  Naga   Merah  ", "Naga Merah"},
        {"Naga-Merah", nullptr},
        {"NM", nullptr},
        {"  NM  ", nullptr},
        {"N  M", "N M"},
        {"Guild 42", "Guild 42"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRSTU", nullptr},
        {"ABCDEFGHIJ    KLMNOPQRS", "ABCDEFGHIJ KLMNOPQRS"},  // 20 once the run is one space
        {"Naga\tMerah", nullptr},
        {"Na\xc3\xafve", nullptr},
        {"Naga_Merah", nullptr},
        {"[Naga]", nullptr},
        {"     ", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = GuildRules::clean_name(c.raw);
        if (c.clean) {
            // value_or puts a readable word in the failure message when a name is refused
            // unexpectedly, where reading the empty optional would not be allowed.
            EXPECT_EQ(got.value_or("<refused>"), c.clean) << '"' << c.raw << '"';
        } else {
            EXPECT_FALSE(got) << '"' << c.raw << "\" became \"" << got.value_or("") << '"';
        }
    }
}

TEST(GuildRulesTest, MessageOfTheDayKeepsMarkupOutAndIsCut) {
    // Line breaks turn into a blank, square brackets into round ones, and the ends are trimmed
    // after that, so the trailing "\r\n " leaves nothing behind.
    EXPECT_EQ(GuildRules::clean_motd("  Berburu\nmalam [penting]\r\n "), "Berburu malam (penting)");
    // 160 characters, counted as characters: a two-byte letter is one.
    const std::string long_text = std::string(159, 'a') + "\xc3\xa9" + "zz";
    // The kept text is 160 characters but 161 bytes. A cut counted in bytes would split the last
    // letter in half.
    EXPECT_EQ(GuildRules::clean_motd(long_text), std::string(159, 'a') + "\xc3\xa9");
}

// Four players, each with an account of plenty of platinum: Owner (peer 2), and peers 3-7.
class GuildsTest : public ServerTest {
protected:
    // Indexed by peer number; the first two slots are fillers because the players start at peer 2.
    // Several names are also the words for ranks, so in "Wakil sudah berpangkat Wakil." the first
    // is the character and the second the rank.
    static constexpr const char* kNames[] = {"", "", "Pemilik", "Pemimpin", "Wakil", "Wakil Dua", "Anggota", "Lain"};

    void SetUp() override {
        ServerTest::SetUp();
        start(Json{{"char_ops_burst", 1000}});
        for (int p = 2; p <= 7; ++p) {
            playing(p, "user" + std::to_string(p), kNames[p]);
            core->sessions.at(p).avatar.in_world = true;
            set_platinum(p, 5000);
        }
    }
    std::string user(int peer) { return "user" + std::to_string(peer); }
    // Goes through the stored account, as the founding does when it takes the price. The assertion
    // ends just this helper when saving fails; the calling test runs on.
    void set_platinum(int peer, int64_t v) {
        Json a = core->acc.load_acc(user(peer));
        a["platinum"] = v;
        ASSERT_TRUE(core->acc.save_acc(a));
    }
    // Read from the account store and not from a reply. The -1 keeps a missing field apart from a
    // balance of zero.
    int64_t platinum(int peer) { return engine::json_int(core->acc.load_acc(user(peer)), "platinum", -1); }
    Json guild(int peer, Json args) { return core->request(peer, "guild", args); }
    // Expects success but returns the reply either way, so a test can go on to check its message
    // and view. The request text in the failure output tells which call of a longer setup went
    // wrong.
    Json ok(int peer, Json args) {
        Json r = guild(peer, args);
        EXPECT_TRUE(r["ok"].get<bool>()) << args.dump() << " -> " << r.dump();
        return r;
    }
    // The player of `peer` logs in again and enters with its character (after a restart).
    void join_peer(int peer) {
        ASSERT_TRUE(auth(peer, "login", user(peer), "geheim123")["ok"].get<bool>());
        ASSERT_FALSE(core->play(peer, kNames[peer]).contains("err"));
        core->sessions.at(peer).avatar.in_world = true;
    }
    // Needs peer 2 to be in a guild with room and with the right to invite, and the invited
    // character to be online, since invitations are refused for players who are not.
    void join(int peer) {
        ok(2, {{"op", "invite"}, {"name", kNames[peer]}});
        ok(peer, {{"op", "accept"}});
    }
    // Pemilik's guild "Naga Merah" with a leader, two vices and a member; Lain stays outside.
    void full_guild() {
        // Peer 2 pays the price of 1000 here, leaving 4000. The others join as plain members and
        // are promoted afterwards, so peer 6 stays a member. The names are given in mixed case
        // because lookups must ignore it.
        ok(2, {{"op", "create"}, {"name", "Naga Merah"}});
        for (int p = 3; p <= 6; ++p) join(p);
        ok(2, {{"op", "rank"}, {"name", "pemimpin"}, {"rank", "leader"}});
        ok(2, {{"op", "rank"}, {"name", "WAKIL"}, {"rank", "vice"}});
        ok(2, {{"op", "rank"}, {"name", "Wakil Dua"}, {"rank", "vice"}});
        // Drops the lines and views of the setup, so a test that finds no line can tell that its
        // own action sent none.
        link->sent.clear();
    }
    // Gives null when the file is missing or cannot be parsed, which is how a test sees that
    // nothing has been written yet.
    Json file() { return engine::load_json_file(engine::user_path("server/guilds.json")).value_or(Json()); }
    // Takes the first guild in the file, so it fits tests with a single guild; file_guilds()
    // serves the others.
    Json file_guild() {
        const Json all = engine::json_object(file(), "guilds");
        return all.empty() ? Json() : all.begin().value();
    }
    Json file_guilds() { return engine::json_object(file(), "guilds"); }
    // Keeps the system lines of the guild channel in the order they were sent: the first argument
    // is the channel, the third the text.
    std::vector<std::string> sys_lines(int peer) {
        std::vector<std::string> out;
        for (const auto& s : link->to(peer, "_cl_chat_ch"))
            if (s.args[0] == "guild_sys") out.push_back(s.args[2]);
        return out;
    }
    // Null when no view was sent. A null has no "guild" either, so a check that the guild is
    // absent says more once a view is known to have arrived.
    Json last_view(int peer) {
        auto v = link->to(peer, "_cl_guild");
        return v.empty() ? Json() : v.back().args[0];
    }
};

TEST_F(GuildsTest, FoundingCleansTheNameRefusesCaseTwinsAndCostsThePrice) {
    Json r = guild(2, {{"op", "create"}, {"name", "Na-ga"}});
    EXPECT_EQ(r["msg"], "Nama guild 3-20 karakter, hanya huruf, angka, dan spasi.");
    EXPECT_TRUE(r["guild_view"].contains("price")) << "a refusal carries the view too";

    // One platinum short of the price of 1000, the nearest balance that must still be refused.
    set_platinum(2, 999);
    r = guild(2, {{"op", "create"}, {"name", "Naga"}});
    EXPECT_EQ(r["msg"], "Platinum tidak cukup. Membuat guild butuh 1000 platinum, kamu punya 999.");
    EXPECT_EQ(platinum(2), 999);
    EXPECT_TRUE(file().is_null()) << "nothing written for a refusal";

    set_platinum(2, 1500);
    r = guild(2, {{"op", "create"}, {"name", "  Naga   Merah "}});
    EXPECT_EQ(r["msg"], "Guild \"Naga Merah\" berhasil dibuat! (-1000 platinum)");
    EXPECT_EQ(platinum(2), 500);
    EXPECT_EQ(r["account"]["platinum"], 500) << "the reply's account view is the one after the spend";
    const Json hist = core->acc.load_acc(user(2))["history"];
    ASSERT_FALSE(hist.empty());
    EXPECT_EQ(hist.back()["type"], "spend");
    EXPECT_EQ(hist.back()["for"], "guild:Naga Merah");
    EXPECT_EQ(hist.back()["platinum"], -1000);

    // Refers into r, which is assigned again further down; v must not be read after that.
    const Json& v = r["guild_view"]["guild"];
    EXPECT_EQ(v["name"], "Naga Merah");
    EXPECT_EQ(v["me"], "owner");
    EXPECT_EQ(v["id"], "1");
    EXPECT_EQ(sys_lines(2), std::vector<std::string>{"Guild Naga Merah didirikan oleh Pemilik."});
    EXPECT_EQ(last_view(2)["guild"]["name"], "Naga Merah");

    // The twin differs in case alone. The message quotes the name as typed, and peer 3's 5000
    // platinum stay untouched.
    r = guild(3, {{"op", "create"}, {"name", "NAGA merah"}});
    EXPECT_EQ(r["msg"], "Nama guild \"NAGA merah\" sudah dipakai.");
    EXPECT_EQ(platinum(3), 5000);
    // Peer 2 has 500 platinum left, too little for another guild, so this answer shows that
    // membership is checked before the balance.
    EXPECT_EQ(guild(2, {{"op", "create"}, {"name", "Lagi"}})["msg"],
              "Kamu sudah menjadi anggota guild. Keluar dulu untuk membuat guild baru.");

    // The file: indented by one space, private, and read back into the same guild.
    const std::string path = engine::user_path("server/guilds.json");
    const std::string text = engine::read_text(path).value_or("");
    EXPECT_NE(text.find("\n \"next\": 2"), std::string::npos) << text;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second book over the same core, filled from the file and not from the live one. Finding
    // the guild by a lower-case name shows that the member lookup is rebuilt as well.
    Guilds again(*core, *core);
    EXPECT_EQ(again.guild_name_of("pemilik"), "Naga Merah");
    EXPECT_EQ(again.data(), core->guilds.data());
}

TEST_F(GuildsTest, AFailedWriteCostsNothingKeepsTheChangeInMemoryAndIsTriedAgain) {
    // A folder where the account's new text goes: the account cannot be written.
    const std::string acc_tmp = CommitJournal::staged_path(core->acc.path_of(user(2)), "guild.create");
    engine::make_dirs(acc_tmp);
    Json r = guild(2, {{"op", "create"}, {"name", "Naga"}});
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(r["msg"], "Gagal menyimpan data. Coba lagi nanti.");
    // The price and the guild go together: with the account unwritable, neither the balance nor
    // the book may change.
    EXPECT_EQ(platinum(2), 5000);
    EXPECT_EQ(core->guilds.guild_name_of("Pemilik"), "") << "no guild without the payment on disk";
    engine::remove_file(acc_tmp);

    // The guild file cannot be written: the guild lives on in memory, the old file stays.
    ok(2, {{"op", "create"}, {"name", "Naga"}});
    const Json before = file();
    // A folder in the place of the temporary file blocks the write before the real file is
    // touched.
    engine::make_dirs(engine::user_path("server/guilds.json.tmp"));
    // join() expects both replies to be ok, so the players are told of success even though the
    // guild file could not be written.
    join(3);
    EXPECT_EQ(core->guilds.guild_name_of("Pemimpin"), "Naga");
    EXPECT_EQ(file(), before);

    // A shutdown while the file still cannot be written says so.
    EXPECT_EQ(core->shutdown_flush().books_unwritten, 1);
    // Once the disk takes it again, the server's tick writes the change no other change followed.
    engine::remove_file(engine::user_path("server/guilds.json.tmp"));
    // One past the flush interval, so the next tick is due to try the unwritten book again.
    clock.advance(ServerCore::kFlushEvery + 1);
    core->tick(0.1);
    EXPECT_EQ(file(), core->guilds.data());
    EXPECT_TRUE(core->shutdown_flush().ok());
}

TEST_F(GuildsTest, RightsAreCheckedOnTheLiveGuild) {
    full_guild();
    // Peers by rank: 2 owner, 3 leader, 4 and 5 vices, 6 member, 7 outside. The closing rows build
    // on each other: the leader raises Anggota to vice, a vice then cannot lower an equal, the
    // leader lowers Anggota again, and after that the vice's kick succeeds.
    struct Case {
        int actor;
        Json args;
        const char* msg;  // nullptr: allowed
    } cases[] = {
        {4, {{"op", "kick"}, {"name", "wakil dua"}}, "Pangkatmu tidak cukup untuk mengeluarkan Wakil Dua."},
        {3, {{"op", "kick"}, {"name", "Pemilik"}}, "Pangkatmu tidak cukup untuk mengeluarkan Pemilik."},
        {4, {{"op", "kick"}, {"name", "Pemilik"}}, "Pangkatmu tidak cukup untuk mengeluarkan Pemilik."},
        {6, {{"op", "kick"}, {"name", "Wakil"}}, "Pangkatmu tidak cukup untuk mengeluarkan Wakil."},
        {4, {{"op", "kick"}, {"name", "Wakil"}}, "Gunakan tombol Keluar Guild."},
        {4, {{"op", "kick"}, {"name", "Lain"}}, "Lain bukan anggota guild ini."},
        {3, {{"op", "rank"}, {"name", "Anggota"}, {"rank", "leader"}},
         "Pangkatmu tidak cukup untuk mengubah pangkat Anggota."},
        {3, {{"op", "rank"}, {"name", "Anggota"}, {"rank", "owner"}}, "Pangkat tidak dikenal."},
        {3, {{"op", "rank"}, {"name", "Pemimpin"}, {"rank", "vice"}}, "Anggota tidak ditemukan."},
        {2, {{"op", "rank"}, {"name", "Wakil"}, {"rank", "vice"}}, "Wakil sudah berpangkat Wakil."},
        {4, {{"op", "motd"}, {"text", "x"}}, "Hanya Pemilik dan Pemimpin yang bisa mengubah pengumuman."},
        {6, {{"op", "invite"}, {"name", "Lain"}}, "Hanya Pemilik, Pemimpin, dan Wakil yang bisa mengundang."},
        {4, {{"op", "invite"}, {"name", "Anggota"}}, "Anggota sudah menjadi anggota guild lain."},
        {4, {{"op", "invite"}, {"name", " Tak Ada "}}, "Pemain \"Tak Ada\" tidak sedang online."},
        {2, {{"op", "leave"}}, "Pemilik tidak bisa keluar. Serahkan kepemilikan dulu, atau bubarkan guild."},
        {3, {{"op", "transfer"}, {"name", "Anggota"}}, "Hanya pemilik guild yang bisa menyerahkan kepemilikan."},
        {3, {{"op", "disband"}}, "Hanya pemilik guild yang bisa membubarkan guild."},
        {7, {{"op", "kick"}, {"name", "Anggota"}}, "Kamu belum punya guild."},
        {7, {{"op", "terbang"}}, "Perintah guild tidak dikenal."},
        // The allowed ones last, as they change the guild.
        {3, {{"op", "rank"}, {"name", "anggota"}, {"rank", "vice"}}, nullptr},
        {4, {{"op", "rank"}, {"name", "Anggota"}, {"rank", "member"}},
         "Pangkatmu tidak cukup untuk mengubah pangkat Anggota."},
        {3, {{"op", "rank"}, {"name", "Anggota"}, {"rank", "member"}}, nullptr},
        {4, {{"op", "kick"}, {"name", "ANGGOTA"}}, nullptr},
    };
    for (const auto& c : cases) {
        // Read from disk before the request, so the comparison after a refusal covers what was
        // saved.
        const Json before = file_guild();
        const Json r = guild(c.actor, c.args);
        if (c.msg) {
            EXPECT_FALSE(r["ok"].get<bool>()) << c.args.dump();
            EXPECT_EQ(r["msg"], c.msg) << c.args.dump();
        } else {
            EXPECT_TRUE(r["ok"].get<bool>()) << c.args.dump() << " -> " << r.dump();
        }
        if (c.msg) {
            EXPECT_EQ(file_guild(), before) << "a refusal changes nothing: " << c.args.dump();
        }
    }
    const Json members = file_guild()["members"];
    EXPECT_FALSE(members.contains("Anggota"));
    EXPECT_EQ(core->guilds.guild_name_of("Anggota"), "");
    EXPECT_EQ(sys_lines(2).back(), "Anggota dikeluarkan dari guild oleh Wakil.");
    EXPECT_FALSE(last_view(6).contains("guild")) << "the kicked player's window loses the guild";
    // Peer 6 has received other guild lines by now, so this one is counted by its text instead of
    // expecting an empty list.
    const auto lines = sys_lines(6);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Anggota dikeluarkan dari guild oleh Wakil."), 0)
        << "the line goes to those left in the guild";
}

TEST_F(GuildsTest, TheViewListsMembersByRankThenOnlineThenName) {
    full_guild();
    ok(2, {{"op", "rank"}, {"name", "Anggota"}, {"rank", "vice"}});
    // Leaving the server does not end the membership: Wakil Dua is still listed, marked offline.
    core->on_left(5);  // Wakil Dua goes offline
    const Json members = guild(4, {{"op", "info"}})["guild_view"]["guild"]["members"];
    std::vector<std::string> order;
    // Folds name and online flag into one string, so "Wakil Dua-" is an offline member and a
    // failure prints the whole order readably.
    for (const auto& m : members) order.push_back(m["n"].get<std::string>() + (m["on"].get<bool>() ? "+" : "-"));
    EXPECT_EQ(order, (std::vector<std::string>{"Pemilik+", "Pemimpin+", "Anggota+", "Wakil+", "Wakil Dua-"}));
}

TEST_F(GuildsTest, InvitationsExpireAndAreUsedUpByAnyAcceptAttempt) {
    // The limit is a setting read at the start, so the server is started anew and the players have
    // to log in again.
    start(Json{{"char_ops_burst", 1000}, {"guild_max_members", 2}});
    for (int p = 2; p <= 5; ++p) {
        join_peer(p);
    }
    ok(2, {{"op", "create"}, {"name", "Kecil"}});

    ok(2, {{"op", "invite"}, {"name", "Pemimpin"}});
    ASSERT_EQ(link->to(3, "_cl_guild_invite").size(), 1u);
    EXPECT_EQ(link->to(3, "_cl_guild_invite")[0].args, Json::array({"Kecil", "Pemilik"}));
    EXPECT_EQ(guild(3, {{"op", "info"}})["guild_view"]["invite"], (Json{{"guild", "Kecil"}, {"from", "Pemilik"}}));
    // An invitation lasts less than 300: at exactly 300 it is gone from the view and can no longer
    // be accepted, while at 299, further down, it still works.
    clock.advance(300);
    EXPECT_FALSE(guild(3, {{"op", "info"}})["guild_view"].contains("invite"));
    EXPECT_EQ(guild(3, {{"op", "accept"}})["msg"], "Tidak ada undangan guild (atau sudah kedaluwarsa).");

    // Two invited to a guild with room for one: the second is refused and its invitation is gone.
    ok(2, {{"op", "invite"}, {"name", "Pemimpin"}});
    ok(2, {{"op", "invite"}, {"name", "Wakil"}});
    clock.advance(299);
    ok(3, {{"op", "accept"}});
    EXPECT_EQ(guild(4, {{"op", "accept"}})["msg"], "Guild sudah penuh (2 anggota).");
    // Frees the place again. Without this the next attempt could be refused for a full guild,
    // which would not show that the invitation was used up.
    ok(3, {{"op", "leave"}});
    EXPECT_EQ(guild(4, {{"op", "accept"}})["msg"], "Tidak ada undangan guild (atau sudah kedaluwarsa).");
    EXPECT_EQ(guild(2, {{"op", "invite"}, {"name", "Pemimpin"}})["msg"], "Undangan dikirim ke Pemimpin.");
    EXPECT_EQ(guild(3, {{"op", "decline"}})["msg"], "Undangan guild ditolak.");
    EXPECT_EQ(guild(3, {{"op", "accept"}})["msg"], "Tidak ada undangan guild (atau sudah kedaluwarsa).");

    // Founding a guild drops the founder's invitation.
    ok(2, {{"op", "invite"}, {"name", "Wakil Dua"}});
    // Wakil Dua creates a guild while the invitation to Kecil is still open and unexpired.
    ok(5, {{"op", "create"}, {"name", "Besar"}});
    EXPECT_FALSE(guild(5, {{"op", "info"}})["guild_view"].contains("invite"));
}

TEST_F(GuildsTest, TransferThenTheNewOwnerDisbands) {
    full_guild();
    // Left open on purpose: once the guild is disbanded, Lain's attempt to accept must find no
    // invitation.
    ok(4, {{"op", "invite"}, {"name", "Lain"}});
    Json r = ok(2, {{"op", "transfer"}, {"name", "wakil"}});
    EXPECT_EQ(r["msg"], "Wakil sekarang pemilik guild. Kamu menjadi Pemimpin.");
    EXPECT_EQ(r["guild_view"]["guild"]["me"], "leader");
    EXPECT_EQ(file_guild()["owner"], "Wakil");
    EXPECT_EQ(file_guild()["members"]["Wakil"], "owner");
    EXPECT_EQ(sys_lines(6).back(), "Kepemilikan guild diserahkan dari Pemilik kepada Wakil.");
    EXPECT_EQ(guild(2, {{"op", "disband"}})["msg"], "Hanya pemilik guild yang bisa membubarkan guild.");
    // The former owner is a leader now and has no more power over the new owner than any other
    // leader.
    EXPECT_EQ(guild(2, {{"op", "kick"}, {"name", "Wakil"}})["msg"], "Pangkatmu tidak cukup untuk mengeluarkan Wakil.");

    // The search below goes through all messages by position, so those of the transfer must be out
    // of the way.
    link->sent.clear();
    r = ok(4, {{"op", "disband"}});
    EXPECT_EQ(r["msg"], "Guild Naga Merah dibubarkan.");
    EXPECT_FALSE(r["guild_view"].contains("guild"));
    for (int p = 2; p <= 6; ++p) {
        // The line came while they were members, the empty view after it.
        size_t line = SIZE_MAX, view = SIZE_MAX;
        for (size_t i = 0; i < link->sent.size(); ++i) {
            const auto& s = link->sent[i];
            if (s.peer != p) continue;
            // The procedure name is tested first, so the third argument is read from chat messages
            // alone.
            if (s.proc == "_cl_chat_ch" && s.args[2] == "Guild Naga Merah dibubarkan oleh Wakil.") line = i;
            if (s.proc == "_cl_guild" && !s.args[0].contains("guild")) view = i;
        }
        EXPECT_NE(line, SIZE_MAX) << "peer " << p;
        EXPECT_NE(view, SIZE_MAX) << "peer " << p;
        EXPECT_LT(line, view) << "peer " << p;
        EXPECT_EQ(core->guilds.guild_name_of(kNames[p]), "");
    }
    EXPECT_TRUE(file_guilds().empty());
    EXPECT_EQ(guild(7, {{"op", "accept"}})["msg"], "Tidak ada undangan guild (atau sudah kedaluwarsa).");
    EXPECT_EQ(platinum(2), 4000) << "the founding price is not returned";
}

TEST_F(GuildsTest, DeletingTheOwnerHandsTheGuildToTheLeader) {
    full_guild();
    // The owner's player picks another character, so the owner can be deleted.
    ASSERT_EQ(core->char_create(2, "Cadangan", Json::object()), "");
    ASSERT_FALSE(core->play(2, "Cadangan").contains("err"));
    link->sent.clear();
    ASSERT_EQ(core->char_delete(2, "Pemilik"), "");
    // The leader inherits ahead of the vices, whose ranks stay as they were.
    const Json g = file_guild();
    EXPECT_EQ(g["owner"], "Pemimpin");
    EXPECT_EQ(g["members"]["Pemimpin"], "owner");
    EXPECT_EQ(g["members"]["Wakil"], "vice");
    EXPECT_FALSE(g["members"].contains("Pemilik"));
    EXPECT_EQ(core->guilds.guild_name_of("Pemilik"), "");
    EXPECT_TRUE(link->to(3, "_cl_guild").empty()) << "a deletion pushes nothing";
    EXPECT_TRUE(sys_lines(3).empty());
    // Although nothing was pushed, a request for the view already shows the new owner.
    EXPECT_EQ(ok(3, {{"op", "info"}})["guild_view"]["guild"]["me"], "owner");

    // The only member deleted takes the guild out of the file.
    ok(7, {{"op", "create"}, {"name", "Sendiri"}});
    ASSERT_EQ(core->char_create(7, "Cadangan Dua", Json::object()), "");
    ASSERT_FALSE(core->play(7, "Cadangan Dua").contains("err"));
    ASSERT_EQ(core->char_delete(7, "Lain"), "");
    const Json all = file_guilds();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin().value()["name"], "Naga Merah");
}

TEST_F(GuildsTest, MessageOfTheDayIsCleanedAndPushedWithoutALine) {
    full_guild();
    Json r = ok(3, {{"op", "motd"}, {"text", "Kumpul\njam 8 [wajib]"}});
    EXPECT_EQ(r["msg"], "Pengumuman guild diperbarui.");
    EXPECT_EQ(file_guild()["motd"], "Kumpul jam 8 (wajib)");
    EXPECT_EQ(last_view(6)["guild"]["motd"], "Kumpul jam 8 (wajib)");
    // full_guild() emptied the record, so an empty list means that this change sent no line,
    // though peer 6 did get the new view.
    EXPECT_TRUE(sys_lines(6).empty());
}

TEST_F(GuildsTest, EnteringSendsTheViewAndAGuildChangeRenamesTheRosterEntry) {
    ok(2, {{"op", "create"}, {"name", "Naga Merah"}});
    link->sent.clear();
    core->entered(3);
    // Exactly one view on entering. A player without a guild still needs it for the founding price
    // and the member limit, here the defaults.
    ASSERT_EQ(link->to(3, "_cl_guild").size(), 1u);
    EXPECT_FALSE(last_view(3).contains("guild"));
    EXPECT_EQ(last_view(3)["price"], 1000);
    EXPECT_EQ(last_view(3)["max"], 200);

    // Entering may republish too, so the list is emptied to leave what joining causes.
    link->republished.clear();
    join(3);
    ASSERT_FALSE(link->republished.empty());
    EXPECT_EQ(link->republished.back().first, 3);
    EXPECT_EQ(link->republished.back().second["guild"], "Naga Merah");
    EXPECT_EQ(sys_lines(2).back(), "Pemimpin bergabung dengan guild.");

    // A rank change leaves the name as it is: no republish.
    link->republished.clear();
    ok(2, {{"op", "rank"}, {"name", "Pemimpin"}, {"rank", "vice"}});
    EXPECT_TRUE(link->republished.empty());
    EXPECT_EQ(last_view(3)["guild"]["me"], "vice");
}

TEST_F(GuildsTest, ABrokenFileStartsWithTheGuildsItCanRead) {
    // The running core is destroyed before the file is replaced, so it cannot write its own book
    // over the text prepared here.
    core.reset();
    engine::write_text(engine::user_path("server/guilds.json"),
                       R"({"next": 1, "guilds": {"1": {"id": "1", "name": "Lama", "owner": "Pemilik",
                           "members": {"Pemilik": "owner", "": "owner"}}, "2": "rusak",
                           "3": {"name": "Kosong", "members": [1]}}})");
    start(Json{{"char_ops_burst", 1000}});
    join_peer(3);
    // The stale "next" would hand out number 1 again and overwrite the old guild.
    ok(3, {{"op", "create"}, {"name", "Baru"}});
    const Json all = file_guilds();
    EXPECT_EQ(engine::json_str(engine::json_object(all, "1"), "name", ""), "Lama");
    EXPECT_EQ(engine::json_str(engine::json_object(all, "2"), "name", ""), "Baru") << "the unreadable record is gone";
    EXPECT_EQ(core->guilds.guild_name_of("Pemimpin"), "Baru");
    EXPECT_FALSE(engine::json_object(engine::json_object(all, "1"), "members").contains(""))
        << "a nameless member is nobody";

    core.reset();
    // Cut off in the middle, so it does not parse at all: the server still starts, with an empty
    // book.
    engine::write_text(engine::user_path("server/guilds.json"), "{\"guilds\": [");
    start();
    EXPECT_TRUE(core->guilds.members().empty());
}

}  // namespace
}  // namespace tavri::test
