/*
 * Checks what the server does as time passes and how it reacts to repeated offences: flushing
 * saves, the status file, the load line, strikes and kicks, the cheat log and notices to friends.
 * The tests move the fixture's clock by hand, let run_until() tick the core or call it directly,
 * and read the outcome from the character files, the log or the messages and kicks recorded by the
 * link. Many tests set session fields directly instead of going through a client's calls, so what
 * depends on those fields has to be brought up to date by hand, as friends_changed() does. A
 * server must be started before peers join, and starting again replaces the core.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

#include "engine/core/log.hpp"
#include "engine/core/quit_signals.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

constexpr const char* kKickText = "Kamu dikeluarkan dari server karena data/aksi tidak sah berulang kali.";

// Starts the server with nobody on it; each test brings in the peers it needs.
class TickTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        start();
    }
    // Runs the tick every 0.1 s of engine time up to `until`.
    void run_until(double until) {
        // Whole tenths, so the float clock lands on every boundary exactly.
        for (double next = std::round(clock.engine * 10 + 1) / 10; next <= until + 1e-9;
             next = std::round(next * 10 + 1) / 10) {
            // Advancing by the difference can leave a small rounding error in the clock, so the
            // exact tenth is then assigned. Without that, limits such as 110.0 could be met one
            // tick late.
            clock.advance(next - clock.engine);
            clock.engine = next;
            core->tick(0.1);
        }
    }
    // A chosen character whose accepted save is newer than its file.
    PlayerSession& dirty(int peer, const std::string& user, const std::string& name, int64_t gold) {
        playing(peer, user, name);
        PlayerSession& s = core->sessions.at(peer);
        // Changes the record in memory only, so the file keeps the old gold until something
        // flushes it. The write age counts from the time set here, which puts the next flush ten
        // seconds later.
        s.character.save["gold"] = gold;
        s.disk.dirty = true;
        s.disk.t = core->nowf();
        return s;
    }
    // Gives -1 when no gold can be read, so a missing record is not mistaken for a character with
    // 0 gold.
    int64_t gold_on_disk(const std::string& name) {
        return engine::json_int(engine::json_object(core->load_char(name), "save"), "gold", -1);
    }
    // Continues one character after each hit, so overlapping matches count as well.
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
        return n;
    }
};

// The tick asks many players' vitals in one walk beside the sessions: each answer is the
// one asked alone, with peers between, before and after the sessions and without a fight.
TEST_F(TickTest, VitalsOfManyPeersAreEachAsAskedAlone) {
    // Sessions are placed in the map without a login, since vitals need only the fight state. Peer
    // 5 is left without one.
    for (const int peer : {3, 5, 7, 8}) {
        PlayerSession s;
        if (peer != 5) {
            s.cs.emplace();
            s.cs->hp = peer * 10, s.cs->mp = peer, s.cs->hp_max = 100 + peer, s.cs->mp_max = 50;
        }
        core->sessions[peer] = std::move(s);
    }
    // Peers 1, 4 and 9 have no session: one lies before the sessions, one between them and one
    // after. Index 1 is peer 3, with hp 30 and a maximum of 103, and index 3 is peer 5.
    const std::vector<int> peers = {1, 3, 4, 5, 7, 8, 9};
    std::vector<std::optional<std::array<double, 4>>> many(peers.size());
    core->vitals_of(peers, many);
    for (size_t i = 0; i < peers.size(); ++i) EXPECT_EQ(many[i], core->vitals(peers[i])) << "peer " << peers[i];
    EXPECT_EQ(many[1], (std::array<double, 4>{30, 3, 103, 50}));
    EXPECT_FALSE(many[3]) << "a session without a fight has no vitals";
}

// The first four strikes are 100 s apart and the fifth comes 400 s after the first, still inside
// the 600 s window. The log gets a line for each strike and one more for the kick.
TEST_F(TickTest, FiveStrikesInsideTheWindowKick) {
    playing(2, "eman", "Eman");
    for (int i = 0; i < 4; ++i) {
        core->strike(2, "panen dari jauh (9, 9) (posisi (1, 1))");
        clock.advance(100);
    }
    EXPECT_TRUE(link->kicks.empty());
    core->strike(2, "panen dari jauh (9, 9) (posisi (1, 1))");
    ASSERT_EQ(link->kicks.size(), 1u);
    EXPECT_EQ(link->kicks[0], std::make_pair(2, std::string(kKickText)));
    const std::string log = cheat_log();
    EXPECT_EQ(count(log, "panen dari jauh"), 5);
    EXPECT_EQ(count(log, "DIKELUARKAN (pelanggaran berulang)"), 1);
}

TEST_F(TickTest, StrikesSpreadOverMoreThanTheWindowDoNotKick) {
    playing(2, "fina", "Fina");
    for (double at : {0.0, 150.0, 300.0, 450.0, 600.0}) {
        // At 600 s the strike from 0 s is exactly one window old and no longer counts, which
        // leaves those at 150, 300, 450 and 600 s. One more at 600 s makes five within 450 s and
        // kicks.
        clock.engine = at;  // the fifth comes exactly one window after the first
        core->strike(2, "loot berisi item tidak sah");
    }
    EXPECT_TRUE(link->kicks.empty());
    EXPECT_EQ(core->sessions.at(2).watch.strike_t.size(), 4u);
    core->strike(2, "loot berisi item tidak sah");  // now five inside one window
    EXPECT_EQ(link->kicks.size(), 1u);
}

TEST_F(TickTest, LineOnlyStrikesNeverCount) {
    playing(2, "gani", "Gani");
    // The last argument, false, asks for the log line without counting a strike, so eight in a row
    // bring no kick although five counted ones would.
    for (int i = 0; i < 8; ++i) core->strike(2, "SIMPAN DITOLAK: emas terlalu banyak", false);
    EXPECT_TRUE(link->kicks.empty());
    EXPECT_TRUE(core->sessions.at(2).watch.strike_t.empty());
    EXPECT_EQ(count(cheat_log(), "SIMPAN DITOLAK"), 8);
    core->strike(77, "serang PvP dari jarak (1, 1) -> (9, 9)");  // no session: a line, no kick
    EXPECT_TRUE(link->kicks.empty());
}

TEST_F(TickTest, CheatLogLineFormatAndEscaping) {
    clock.unix = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    // An hour ahead of UTC: the log shows local time, so 22:13:20 becomes 23:13:20.
    clock.offset = 3600;
    engine::LogCapture cap;
    core->log_cheat(50, "tanpa sesi");
    // Logged in but without a character, the name stays empty. A peer without a session gets "-"
    // there, and "?" for account and address.
    join(3, "hani");
    core->log_cheat(3, "belum memilih");
    playing(4, "indra", "Indra");
    core->log_cheat(4, "QUEST: klaim ulang q1\n2023-01-01T00:00:00  akun=admin");
    const std::string log = cheat_log();
    EXPECT_NE(log.find("2023-11-14T23:13:20  akun=?  karakter=-  ip=?  tanpa sesi\n"), std::string::npos) << log;
    EXPECT_NE(log.find("2023-11-14T23:13:20  akun=hani  karakter=  ip=10.0.0.3  belum memilih\n"), std::string::npos);
    EXPECT_NE(log.find("akun=indra  karakter=Indra  ip=10.0.0.4  QUEST: klaim ulang q1\\n2023-01-01T00:00:00  akun=admin\n"),
              std::string::npos);
    // Three calls must give three line breaks. The one inside the third text is written as a
    // backslash and an n, so the forged entry stays within its own line.
    EXPECT_EQ(count(log, "\n"), 3) << "a client text can never start a line of its own";
    EXPECT_TRUE(cap.contains("[ANTI-CURANG] 2023-11-14T23:13:20  akun=?  karakter=-  ip=?  tanpa sesi"));

    core->log_cheat(4, std::string(5000, 'x'));
    // 5000 characters of text may add fewer than 400 bytes, the time, account and address at the
    // front of the line included.
    EXPECT_LT(cheat_log().size(), log.size() + 400) << "client text is capped";
}

TEST_F(TickTest, FlushPassWritesDirtySavesOnlyWhenOldEnough) {
    // With the save dirty from 100 s, 109.9 is still too early and 110.0 is the first tick at
    // which it is ten seconds old.
    clock.engine = 100;
    core->tick(0);  // first pass
    dirty(2, "joni", "Joni", 4321);
    run_until(109.9);
    EXPECT_NE(gold_on_disk("Joni"), 4321);
    EXPECT_TRUE(core->sessions.at(2).disk.dirty);
    run_until(110.0);
    EXPECT_EQ(gold_on_disk("Joni"), 4321);
    EXPECT_FALSE(core->sessions.at(2).disk.dirty);
    EXPECT_EQ(core->load_char("Joni")["updated"], core->now());
    EXPECT_EQ(core->sessions.at(2).disk.t, 110.0);
}

TEST_F(TickTest, MissingRecordIsNotRecreatedByAFlush) {
    PlayerSession& s = dirty(2, "kurt", "Kurt", 55);
    engine::remove_file(core->char_path("Kurt"));
    // Reports success and clears the dirty mark even though nothing was written. A removed
    // character thus stays removed, and later passes do not try it again.
    EXPECT_TRUE(core->flush_save(s));
    EXPECT_FALSE(s.disk.dirty);
    EXPECT_FALSE(engine::file_exists(core->char_path("Kurt")));
}

TEST_F(TickTest, SessionEndFlushesAndCleansTheMaps) {
    dirty(2, "lina", "Lina", 777);
    core->on_left(2);
    EXPECT_EQ(gold_on_disk("Lina"), 777);
    EXPECT_TRUE(core->sessions.empty());
    EXPECT_TRUE(core->online_users.empty());
    EXPECT_TRUE(core->online_chars.empty());
    core->on_left(2);  // a second end finds nothing
}

TEST_F(TickTest, StopSignalThenShutdownWritesDirtySaves) {
    dirty(2, "mala", "Mala", 9090);
    dirty(3, "nina", "Nina", 8080);
    // The handler has to be in place before the signal is raised, as SIGTERM would otherwise end
    // the test program.
    engine::QuitSignals::install();
    std::raise(SIGTERM);
    ASSERT_TRUE(engine::QuitSignals::received());
    engine::QuitSignals::reset();
    // Gives the signals back their default action, so that later tests in the same process do not
    // run with this handler.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    // Destroying the core must write the dirty saves. The new one started below has no sessions,
    // so the gold it reads can only come from the files.
    core.reset();  // what the stopping main loop does
    start();
    EXPECT_EQ(gold_on_disk("Mala"), 9090);
    EXPECT_EQ(gold_on_disk("Nina"), 8080);
}

TEST_F(TickTest, PresenceNoticeGoesOnlyToFriendsInTheWorldWhoListedTheName) {
    playing(2, "omar", "Omar");
    playing(3, "pia", "Pia");
    playing(4, "qori", "Qori");
    playing(5, "rudi", "Rudi");
    for (int p : {2, 3, 4, 5}) core->sessions.at(p).avatar.in_world = true;
    // Written in capitals although the player is called Omar: names in friend lists match without
    // regard to case.
    core->sessions.at(3).character.friends = {"OMAR"};
    core->sessions.at(4).character.friends = {"Omar"};
    core->sessions.at(4).avatar.in_world = false;  // still choosing
    core->sessions.at(2).character.friends = {"Pia"};  // one-way: Pia is told nothing about herself
    // The lists were changed directly in the sessions, so the server has to be told before Omar's
    // leaving can find who listed him.
    for (int p : {2, 3, 4}) core->friends_changed(p);
    core->on_left(2);
    auto got = link->to(3, "_cl_chat_ch");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].args, Json::array({"sys", "", "Temanmu Omar keluar dari game.", ""}));
    EXPECT_TRUE(link->to(4, "_cl_chat_ch").empty());
    EXPECT_TRUE(link->to(5, "_cl_chat_ch").empty());

    core->friend_notify("Pia", true);
    EXPECT_TRUE(link->to(3, "_cl_chat_ch").size() == 1u) << "the player herself is not told";

    core->sessions.at(4).avatar.in_world = false;
    core->sessions.at(3).character.friends = {"Qori"};
    core->friends_changed(3);
    link->sent.clear();
    // Qori never entered the world in this session, so Pia gets no notice although she now lists
    // the name.
    core->on_left(4);  // left while choosing a character
    EXPECT_TRUE(link->to(3, "_cl_chat_ch").empty());
}

TEST_F(TickTest, StatusFileEveryThirtySecondsWhenItsFolderExists) {
    const std::string dir = root + "/www";
    // Starts a new server with these settings. The folder for the status file is left out at
    // first.
    start(Json{{"status_file", dir + "/status.json"}, {"alpha_limit", 40}, {"server_name", "Uji"}});
    join(2, "sela");
    run_until(29.9);
    EXPECT_FALSE(engine::file_exists(dir + "/status.json"));
    run_until(30.0);
    EXPECT_FALSE(engine::file_exists(dir + "/status.json")) << "no folder, no file";
    engine::make_dirs(dir);
    run_until(59.9);
    EXPECT_FALSE(engine::file_exists(dir + "/status.json")) << "the next attempt waits its 30 s";
    // The attempt at 30 s failed for lack of a folder but still started a new interval, so the
    // file appears at 60 s and not as soon as the folder exists.
    run_until(60.0);
    auto st = engine::load_json_file(dir + "/status.json");
    ASSERT_TRUE(st);
    EXPECT_EQ(*st, (Json{{"online", 1}, {"max", 40}, {"alpha", true}, {"name", "Uji"}, {"t", core->now()}}));
}

TEST_F(TickTest, LoadLineEveryPerfIntervalResetsNetCounters) {
    int taken = 0;
    // Taking the counters also resets them, so they may be fetched only when a line is written;
    // the count of calls checks that.
    core->load_sources.take_net = [&] {
        ++taken;
        return ServerCore::LoadCounters{300, 600, 4.5, 30.0, 90.0, 1500, 7, 12};
    };
    core->load_sources.fps = [] { return 60.0; };
    core->load_sources.process_ms = [] { return 2.25; };
    core->load_sources.frame_spread = [] { return std::pair{17.5, 4.5}; };
    join(2, "tari");
    engine::LogCapture cap;
    run_until(30.0);
    EXPECT_EQ(taken, 0);
    run_until(30.1);
    EXPECT_EQ(taken, 1);
    // The averages follow from the counters over about 30 s: 30 ms over 300 ticks is 0.10 ms, 600
    // packets are 20 a second, 90 ms of move checks are 3 ms a second, and 1500 incoming are 50 a
    // second.
    EXPECT_TRUE(cap.contains("[beban] pemain 1/250 | FPS server 60 | tick kirim rata2 0.10 ms maks 4.50 ms | "
                             "paket/dtk 20 | cek gerak 3 ms/dtk | proses 2.2 ms/frame | memori "))
        << (cap.lines().empty() ? "" : cap.lines().back().text);
    EXPECT_TRUE(cap.contains(" MB | masuk/dtk 50 | ditolak 7 | serangan 12 | frame maks 17.5 ms p99 4.5 ms"))
        << (cap.lines().empty() ? "" : cap.lines().back().text);
    run_until(60.0);
    EXPECT_EQ(taken, 1);
    run_until(60.1);
    EXPECT_EQ(taken, 2);
}

}  // namespace
}  // namespace tavri::test
