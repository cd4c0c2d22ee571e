/*
 * Logs peers in, resumes them and drops them by calling the server core directly, then checks both
 * the JSON answer and what the core remembers. That memory is `sessions`, keyed by peer, and
 * `online_users`, from account name to peer; the two have to agree after a login, a refusal or a
 * replacement. A login or resume answer carries a fresh resume token, which later steps hand back
 * from another peer number. The order of calls matters: `on_admitted` reports that an answer
 * arrived and `on_left` ends a peer, so moving either one changes which token still counts.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "server/secure_random.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Expected answer for a token that is spent, expired, superseded or offered for another account. A
// banned account gets a different text.
constexpr const char* kEnded = "Sesi sudah berakhir. Silakan login lagi.";

class LoginTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        start(Json{{"motd", "Selamat datang"}, {"server_name", "Uji"}});
    }
    // Returns the raw answer without expecting success, so tests can check refusals with it too.
    Json resume(int peer, const std::string& user, const std::string& token) {
        return core->handle_auth(peer, Json{{"v", 1}, {"op", "resume"}, {"user", user}, {"token", token}});
    }
};

TEST_F(LoginTest, SuccessfulLoginOpensSessionAndAnswersWithEverything) {
    // Set before the login because the session's rate buckets take their start time from this
    // clock; the checks on `move_t` and `loot_v_t` look for the same 42.5.
    clock.engine = 42.5;
    Json r = join(2, "citra");
    EXPECT_EQ(r["msg"], "Selamat datang");
    EXPECT_EQ(r["server"], "Uji");
    EXPECT_EQ(r["account"]["user"], "citra");
    EXPECT_FALSE(r["account"].contains("hash"));
    EXPECT_EQ(r["chars"], Json::array());
    const std::string tok = r["resume"].get<std::string>();
    // 48 lower-case hex digits, which is 24 bytes of token.
    EXPECT_EQ(tok.size(), 48u);
    EXPECT_EQ(tok.find_first_not_of("0123456789abcdef"), std::string::npos);

    const PlayerSession& s = core->sessions.at(2);
    EXPECT_EQ(s.account.user, "citra");
    EXPECT_EQ(s.account.ip, "10.0.0.2");
    // Login alone picks no character: the name stays empty, the avatar has no tile and is not in
    // the world.
    EXPECT_EQ(s.character.name, "");
    EXPECT_EQ(s.avatar.tile, NO_TILE);
    EXPECT_EQ(s.buckets.move_tok, 8);
    EXPECT_EQ(s.buckets.chat_tok, 5);
    EXPECT_EQ(s.buckets.loot_tok, 5);
    EXPECT_EQ(s.buckets.move_t, 42.5);
    EXPECT_EQ(s.buckets.loot_v_t, 42.5);
    EXPECT_EQ(s.pvp.raw_cap, 50.0);
    EXPECT_EQ(s.account.wh_open, 3);
    EXPECT_FALSE(s.avatar.in_world);
    EXPECT_EQ(core->online_users.at("citra"), 2);
}

TEST_F(LoginTest, AccountNameIsTrimmedAndLowerCased) {
    join(2, "dimas");
    // Ends the first session, so the next login is a plain one and not a replacement.
    core->on_left(2);
    Json r = auth(3, "login", "  DiMaS \t", "geheim123");
    EXPECT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_EQ(core->sessions.at(3).account.user, "dimas");
}

TEST_F(LoginTest, RefusalsOpenNoSession) {
    join(2, "eko");
    core->on_left(2);
    struct Case {
        Json req;
        const char* msg;
    };
    // A wrong version and a missing one get the same answer. So do a wrong password and an unknown
    // account, which keeps the answer from telling which names exist. The last case is not even an
    // object and still has to get a proper refusal.
    const Case cases[] = {
        {Json{{"v", 2}, {"user", "eko"}, {"pass", "geheim123"}}, "Versi game berbeda dengan server. Perbarui game."},
        {Json{{"user", "eko"}, {"pass", "geheim123"}}, "Versi game berbeda dengan server. Perbarui game."},
        {Json{{"v", 1}, {"user", "eko"}, {"pass", "salah99"}}, "Nama akun atau password salah."},
        {Json{{"v", 1}, {"user", "nobody"}, {"pass", "geheim123"}}, "Nama akun atau password salah."},
        {Json::array({1, 2}), "Data login tidak sah."},
    };
    for (const auto& c : cases) {
        Json r = core->handle_auth(3, c.req);
        EXPECT_EQ(r["ok"], false) << c.req.dump();
        EXPECT_EQ(r["msg"], c.msg) << c.req.dump();
    }
    EXPECT_TRUE(core->sessions.empty());
    EXPECT_TRUE(core->online_users.empty());
}

TEST_F(LoginTest, NoPasswordOrTokenReachesTheConsole) {
    // Starts capturing before the first request, so the lines logged by the registration are
    // checked as well.
    engine::LogCapture cap;
    Json r = core->handle_auth(2, Json{{"v", 1}, {"op", "register"}, {"user", "fani"}, {"pass", "Sup3rGeheim"}});
    const std::string tok = r["resume"].get<std::string>();
    core->on_left(2);
    auth(3, "login", "fani", "Sal4hSekali");
    resume(4, "fani", tok);
    resume(5, "fani", "deadbeef-not-a-token");
    // A line break in the name could split one log entry into two, hence the check for '\n' in
    // each captured line.
    auth(6, "login", "evil\nuser", "x");
    for (const auto& line : cap.lines()) {
        for (const char* secret : {"Sup3rGeheim", "Sal4hSekali", "deadbeef"}) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(tok), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
    // These two also prove that lines were captured at all; with an empty capture the loop above
    // would pass without checking anything.
    EXPECT_TRUE(cap.contains("[login] fani masuk dari 10.0.0.4 (peer 4) [sambung ulang]"));
    EXPECT_TRUE(cap.contains("[login] gagal fani dari 10.0.0.3: Nama akun atau password salah."));
}

TEST_F(LoginTest, ResumeTokenWorksOnceAndExpires) {
    std::string tok = join(2, "gita")["resume"];
    core->on_left(2);

    // The second account must exist, so that the refusal comes from the token belonging to someone
    // else and not from an unknown name.
    join(9, "other");
    EXPECT_EQ(resume(3, "other", tok)["msg"], kEnded);
    EXPECT_EQ(resume(3, "gita", tok)["msg"], kEnded) << "a token tried by another account is gone";

    tok = auth(3, "login", "gita", "geheim123")["resume"];
    core->on_left(3);
    Json ok = resume(4, "gita", tok);
    ASSERT_TRUE(ok.value("ok", false)) << ok.dump();
    EXPECT_NE(ok["resume"], tok);
    core->on_admitted(4);  // the answer arrived
    core->on_left(4);
    EXPECT_EQ(resume(5, "gita", tok)["msg"], kEnded);

    tok = ok["resume"];
    // The limit is inclusive: a token aged exactly 1800 still works, and one aged 1801 further
    // down is refused.
    clock.advance(1800);
    EXPECT_TRUE(resume(5, "gita", tok).value("ok", false));
    core->on_left(5);
    tok = auth(6, "login", "gita", "geheim123")["resume"];
    core->on_left(6);
    clock.advance(1801);
    EXPECT_EQ(resume(7, "gita", tok)["msg"], kEnded);
}

// The server took a resume but its answer never reached the client: the same token tries
// again, still for its own account only and one session at a time, until an answer arrives.
TEST_F(LoginTest, AResumeWhoseAnswerWasLostCanBeTriedAgain) {
    const std::string tok = join(2, "nina")["resume"];
    core->on_left(2);
    // Peer 3 never gets an `on_admitted` call, which is how the test plays an answer that was
    // lost.
    const std::string lost = resume(3, "nina", tok)["resume"];
    ASSERT_FALSE(lost.empty());

    Json again = resume(4, "nina", tok);
    ASSERT_TRUE(again.value("ok", false)) << again.dump();
    EXPECT_FALSE(core->sessions.contains(3)) << "the half-made session is replaced";
    EXPECT_EQ(core->online_users.at("nina"), 4);
    ASSERT_EQ(link->replaced.size(), 1u);
    EXPECT_EQ(link->replaced[0].first, 3);
    EXPECT_EQ(resume(5, "other", tok)["msg"], kEnded) << "only for its own account";
    join(9, "omar");
    core->on_admitted(9);  // another account's answer spends nothing of this one
    EXPECT_EQ(resume(5, "nina", lost)["msg"], kEnded) << "the lost answer's token is gone";

    const std::string next = again["resume"];
    // The arrival is what spends `tok`. Without this call it would still be open for another try,
    // as it was for peer 4 above.
    core->on_admitted(4);
    core->on_left(4);
    EXPECT_EQ(resume(6, "nina", tok)["msg"], kEnded) << "answered: the old token is spent";
    // The refused try with the spent token just before must not cost the account its current one.
    EXPECT_TRUE(resume(6, "nina", next).value("ok", false));
}

TEST_F(LoginTest, NewLoginRemovesTheAccountsOlderToken) {
    std::string first = join(2, "hadi")["resume"];
    std::string second = auth(3, "login", "hadi", "geheim123")["resume"];
    EXPECT_EQ(resume(4, "hadi", first)["msg"], kEnded);
    // Peer 3 is still online here, so a resume also works against a live session.
    EXPECT_TRUE(resume(4, "hadi", second).value("ok", false));
}

TEST_F(LoginTest, ResumeOfBannedOrMissingAccountIsRefused) {
    std::string tok = join(2, "ilham")["resume"];
    core->on_left(2);
    // The ban is written to the stored account after the token was issued, so the resume has to
    // look at the account again and not rely on the token alone.
    Json a = core->acc.load_acc("ilham");
    a["banned"] = true;
    ASSERT_TRUE(core->acc.save_acc(a));
    EXPECT_EQ(resume(3, "ilham", tok)["msg"], "Akun tidak bisa dipakai.");
}

TEST_F(LoginTest, FailingRandomSourceRefusesTheLogin) {
    join(2, "joko");
    core->on_left(2);
    SecureRandom::set_source([](unsigned char*, size_t) { return false; });
    Json r = auth(3, "login", "joko", "geheim123");
    // Put back before the checks: the source is set through a static call and would otherwise
    // carry over into later tests.
    SecureRandom::set_source(nullptr);
    EXPECT_EQ(r["ok"], false);
    EXPECT_FALSE(r.contains("resume"));
    EXPECT_TRUE(core->sessions.empty());
}

TEST_F(LoginTest, FullWorldRefusesNewAccountsButLetsOnlineOnesReplaceTheirSession) {
    join(2, "kiki");
    join(3, "lala");
    // Two real players and 248 fillers make 250. The fillers take peers 100 to 347, clear of the
    // peer numbers used by the logins here.
    for (int i = 0; i < 248; ++i) {
        PlayerSession s;
        s.account.user = "filler" + std::to_string(i);
        // Must come before the move below, which may leave `s.account.user` empty.
        core->online_users[s.account.user] = 100 + i;
        core->sessions[100 + i] = std::move(s);
    }
    ASSERT_EQ(core->sessions.size(), 250u);
    core->acc.register_account("mira", "geheim123", "8.8.8.8");
    Json full = auth(4, "login", "mira", "geheim123");
    EXPECT_EQ(full["msg"], "World penuh (250/250 pemain).\nCoba lagi beberapa saat lagi.");
    EXPECT_FALSE(core->sessions.count(4));

    // A registration that meets the full world keeps its new account.
    Json reg = auth(5, "register", "nanda", "geheim123");
    EXPECT_EQ(reg["ok"], false);
    EXPECT_TRUE(core->acc.exists("nanda"));

    Json again = auth(6, "login", "kiki", "geheim123");
    EXPECT_TRUE(again.value("ok", false)) << again.dump();
    // Still 250: peer 6 took the place of kiki's session on peer 2.
    EXPECT_EQ(core->sessions.size(), 250u);
}

TEST_F(LoginTest, AlphaLimitLowersTheCap) {
    start(Json{{"alpha_limit", 40}});
    EXPECT_EQ(core->player_cap(), 40);
    start(Json{{"alpha_limit", 400}});
    EXPECT_EQ(core->player_cap(), 250);
    // Zero means no alpha limit, so `max_players` decides. Above, 40 lowers the cap to 40, while
    // 400 cannot raise it past 250.
    start(Json{{"alpha_limit", 0}, {"max_players", 100}});
    EXPECT_EQ(core->player_cap(), 100);
}

TEST_F(LoginTest, ReplacingLoginLeavesTheMapsOnTheNewPeer) {
    playing(2, "oki", "Oki Satu");
    core->sessions.at(2).avatar.in_world = true;
    core->sessions.at(2).character.save["gold"] = 4444;
    // Marks the gold set above as unsaved, so that ending the old session has something to write.
    core->sessions.at(2).disk.dirty = true;
    // Ends the old peer from inside the login call, so `on_left` runs while `handle_auth` is still
    // at work on the same maps.
    link->on_replace = [&](int old) { core->on_left(old); };
    Json r = auth(3, "login", "oki", "geheim123");
    ASSERT_TRUE(r.value("ok", false));
    ASSERT_EQ(link->replaced.size(), 1u);
    EXPECT_EQ(link->replaced[0], std::make_pair(2, std::string("Akunmu masuk dari perangkat lain.")));
    EXPECT_FALSE(core->sessions.count(2));
    EXPECT_EQ(core->online_users.at("oki"), 3);
    // Keyed by the lower-cased character name. The entry goes with the old session and comes back,
    // pointing at peer 3, once that peer picks the character.
    EXPECT_FALSE(core->online_chars.count("oki satu"));
    EXPECT_EQ(core->load_char("Oki Satu")["save"]["gold"], 4444) << "the old session's save is kept";
    // Net ends the old peer too; that late call must not touch the new session.
    core->on_left(2);
    // An account's entry may be dropped only while it still names the leaving peer; removing it by
    // account name alone would take peer 3 offline here.
    EXPECT_EQ(core->online_users.at("oki"), 3);
    EXPECT_TRUE(core->sessions.count(3));
    EXPECT_TRUE(core->play(3, "Oki Satu").contains("char"));
    EXPECT_EQ(core->online_chars.at("oki satu"), 3);
}

}  // namespace
}  // namespace tavri::test
