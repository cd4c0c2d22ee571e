// A logged-in client's numbered requests, play, throttled saves and resume, against a
// scripted server on loopback.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/premium.hpp"
#include "net_harness.hpp"

namespace tavri::test {
namespace {

// The fixture has the client logged in before the test body starts, so `my_id()` and the session
// are valid from its first line. Nothing moves by itself: server and client only handle traffic
// while `run()` steps them. What the client sends ends up recorded in `fake`, and the test plays
// the server's part by sending `_cl_` procedures back.
struct Requests : FakeServerTest {
    Net client;

    void SetUp() override {
        FakeServerTest::SetUp();
        Outcome out;
        auto conn = watch(client.online_result, out);
        client.connect_online("127.0.0.1", server.hosted_port, "Rana", "good");
        ASSERT_TRUE(pump({step(server), step(client)}, [&] { return out.done; }));
        // The connection would go on writing to the local `out` at the next online result, so it
        // is cut before SetUp returns.
        conn.disconnect();
        ASSERT_TRUE(out.ok) << out.msg;
    }
    // `set_offline` is static, so what it changes is not owned by the fixture and would carry over
    // into the next test.
    void TearDown() override { Premium::set_offline(); }

    // Returns whether `done` came true within `s` seconds. With a condition that is never true it
    // simply lets that time pass, which is how the tests check that nothing more arrives.
    bool run(const std::function<bool()>& done, double s = 5) { return pump({step(server), step(client)}, done, s); }
    // Counts over everything recorded since `calls` was last cleared, so a wait for the next call
    // has to ask for the running total.
    size_t count(std::string_view proc) const {
        size_t n = 0;
        for (const auto& c : fake->calls) n += c.second == proc;
        return n;
    }
    // The server answers request `req` of the client.
    void reply(int64_t req, bool ok, const std::string& msg, const Json& data) {
        // The outcome goes out twice, as arguments of the reply and inside its data, where it
        // replaces any `ok` or `msg` the caller put there.
        Json d = data;
        d["ok"] = ok;
        d["msg"] = msg;
        server.send_rpc(client.my_id(), "_cl_reply", Json::array({req, ok, msg, d}));
    }
};

// Shows that an answer is matched by its request number, not by the order of asking.
TEST_F(Requests, RepliesOutOfOrderReachTheirOwnCallbacks) {
    std::vector<std::string> got;
    // Numbers are taken relative to this one, so the test does not depend on how many requests the
    // session has already made.
    const int64_t before = client.session().last_request();
    client.session().request("rank", Json::object(), [&](bool ok, const std::string& msg, const Json& d) {
        got.push_back("first:" + std::to_string(ok) + ":" + msg + ":" + d.value("board", ""));
    });
    client.session().request("sheet", Json{{"name", "Bram"}}, [&](bool ok, const std::string& msg, const Json&) {
        got.push_back("second:" + std::to_string(ok) + ":" + msg);
    });
    EXPECT_EQ(client.session().last_request(), before + 2);
    // Both requests must have been recorded before the answers go out in reverse order.
    ASSERT_TRUE(run([&] { return count("_srv_request") == 2; }));

    reply(before + 2, false, "Tidak ada.", Json::object());
    reply(before + 1, true, "", Json{{"board", "level"}});
    ASSERT_TRUE(run([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0], "second:0:Tidak ada.");
    // `to_string` of a bool gives 0 or 1, and the empty message leaves two colons side by side:
    // "first:1::level".
    EXPECT_EQ(got[1], "first:1::level");
    EXPECT_EQ(client.session().requests_waiting(), 0u);

    // A stray answer to a number nobody waits for, and a second answer to a used one, do nothing.
    reply(before + 1, true, "again", Json::object());
    reply(9999, true, "stray", Json::object());
    // There is no event to wait for, so 0.3 s pass to give an unwanted callback the chance to show
    // itself.
    run([] { return false; }, 0.3);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(Requests, AnAccountInAReplyIsTakenBeforeTheCallbackRuns) {
    Json seen_in_callback;
    int changed = 0;
    client.session().account_changed.connect([&](const Json&) { ++changed; });
    // The copy is taken inside the callback, so it holds 42 only if the session stored the account
    // first. It starts as null and so also tells the wait below that the callback ran.
    client.session().request("buy", Json::object(), [&](bool, const std::string&, const Json&) { seen_in_callback = client.session().account; });
    ASSERT_TRUE(run([&] { return count("_srv_request") == 1; }));
    reply(client.session().last_request(), true, "", Json{{"account", {{"user", "rana"}, {"platinum", 42}}}});
    ASSERT_TRUE(run([&] { return !seen_in_callback.is_null(); }));
    EXPECT_EQ(seen_in_callback["platinum"], 42);
    EXPECT_EQ(changed, 1);
}

TEST_F(Requests, StopDropsWaitingCallbacksAndNotOnlineAnswersAtOnce) {
    int called = 0;
    client.session().request("rank", Json::object(), [&](bool, const std::string&, const Json&) { ++called; });
    const int64_t n = client.session().last_request();
    client.stop();
    EXPECT_EQ(client.session().requests_waiting(), 0u);
    EXPECT_EQ(called, 0);

    std::string msg;
    // Starts as true, so the false seen below can only come from the callback having run.
    bool ok = true;
    client.session().request("rank", Json::object(), [&](bool o, const std::string& m, const Json&) {
        ok = o;
        msg = m;
    });
    EXPECT_FALSE(ok);  // before request() returned
    EXPECT_EQ(msg, "Tidak terhubung ke server.");
    EXPECT_EQ(client.session().last_request(), n);  // nothing numbered, nothing sent
}

TEST_F(Requests, PlayIsRememberedAndSavesAreThrottledUntilFinal) {
    client.session().play("Rana");
    EXPECT_EQ(client.session().last_char, "Rana");
    ASSERT_TRUE(run([&] { return count("_srv_play") == 1; }));

    // Before the server accepted a character nothing is saved.
    client.session().send_save(Json{{"level", 1}}, false, 0);
    // The arguments are the outcome, a message, the character, its save and the revision. The
    // checks below find the last two in `online_save` and `online_rev`.
    server.send_rpc(client.my_id(), "_cl_play",
                    Json::array({true, "", Json{{"name", "Rana"}}, Json{{"level", 3}, {"pos", {4, 5, 0}}}, 7}));
    bool played = false;
    // Connecting after the send is still in time, because the client does not read the answer
    // until `run()` steps it.
    client.session().play_result.connect([&](bool ok, const std::string&) { played = ok; });
    ASSERT_TRUE(run([&] { return played; }));
    EXPECT_EQ(client.session().online_char, "Rana");
    EXPECT_EQ(client.session().online_save["pos"], Json::array({4, 5, 0}));
    EXPECT_EQ(client.session().online_rev, 7);

    client.session().send_save(Json{{"level", 3}}, false, 7);
    client.session().send_save(Json{{"level", 4}}, false, 7);  // too soon: dropped, not kept for later
    client.session().send_save(Json{{"level", 5}}, true, 7);   // a final save always goes
    // Two calls, not four: level 1 came before a character was accepted and level 4 fell inside
    // the throttle. That leaves levels 3 and 5, so `saves[1]` is the final one.
    ASSERT_TRUE(run([&] { return count("_srv_save") == 2; }));
    ASSERT_EQ(fake->saves.size(), 2u);
    EXPECT_EQ(fake->saves[1]["rev"], 7) << "each save names the change its state holds";
    // Three seconds outlast the throttle of 2.5 s, so a dropped save that had been kept would go
    // out here and raise the count.
    run([] { return false; }, 3.0);
    EXPECT_EQ(count("_srv_save"), 2u);
    client.session().send_save(Json{{"level", 6}}, false, 7);  // 2.5 s on: through again
    ASSERT_TRUE(run([&] { return count("_srv_save") == 3; }));
    // Level 6 has only just gone out, so level 7 would be dropped if the time of the last save
    // were not set back to zero.
    client.session().last_save_sent = 0;  // a screen whose change must be stored at once
    client.session().send_save(Json{{"level", 7}}, false, 7);
    ASSERT_TRUE(run([&] { return count("_srv_save") == 4; }));
}

TEST_F(Requests, LeavingLetsTheLastSaveOutBeforeTheLineCloses) {
    client.session().online_char = "Rana";  // as after the server accepted the character
    client.session().send_save(Json{{"level", 9}}, true, 0);
    // The server keeps running while the client's leave waits, as in a process of its own.
    std::atomic<bool> done{false};
    // `leave` blocks this thread, so the server needs another one to take the save meanwhile.
    // Until the join, only that thread may touch `server` and `fake`. Nothing before the join may
    // return early either, since destroying a joinable `std::thread` ends the process.
    std::thread serving([&] {
        while (!done) {
            server.poll(0.002);
            server.wait(0.002);
        }
    });
    client.leave(3.0);
    done = true;
    serving.join();
    EXPECT_FALSE(client.is_client_online());
    // The server may learn of the closed line only after its thread has stopped, so it is stepped
    // here until it has noted the leaver.
    ASSERT_TRUE(pump({step(server)}, [&] { return !fake->left.empty(); }));
    ASSERT_EQ(fake->saves.size(), 1u) << "the save queued last was not dropped with the line";
    EXPECT_EQ(fake->saves[0]["save"]["level"], 9);
    EXPECT_EQ(fake->saves[0]["final"], true);
}

TEST_F(Requests, ARefusedSaveBringsBackTheLastAcceptedOne) {
    std::string msg;
    Json save;
    client.session().save_rejected.connect([&](const std::string& m, const Json& s) {
        msg = m;
        save = s;
    });
    server.send_rpc(client.my_id(), "_cl_force_save", Json::array({"Server menolak.", Json{{"gold", 10}}, 4}));
    // The message doubles as the sign that the signal fired, so the text sent must not be empty.
    ASSERT_TRUE(run([&] { return !msg.empty(); }));
    EXPECT_EQ(save["gold"], 10);
    EXPECT_EQ(client.session().online_save["gold"], 10);
    EXPECT_EQ(client.session().online_rev, 4);
}

TEST_F(Requests, ResumeLogsInWithTheTokenAndNoPasswordThenPlaysTheLastCharacter) {
    // `can_resume` needs a last character besides the token from the login, and `play` sets it
    // without waiting for the server.
    client.session().play("Rana");
    ASSERT_TRUE(client.session().can_resume());
    // Drops the login made in SetUp, so that `requests[0]` is the resume.
    fake->requests.clear();
    Outcome done;
    auto conn = watch(client.session().resume_done, done);
    client.session().resume();
    // The line to the server goes at once; the outcome never before resume() returned.
    EXPECT_FALSE(done.done);
    ASSERT_TRUE(run([&] { return !fake->requests.empty(); }));
    EXPECT_EQ(fake->requests[0]["op"], "resume");
    EXPECT_EQ(fake->requests[0]["token"], std::string(48, 'a'));
    EXPECT_EQ(fake->requests[0]["user"], "rana");
    EXPECT_FALSE(fake->requests[0].contains("pass"));
    // The scripted server refuses every login without the password "good".
    ASSERT_TRUE(run([&] { return done.done; }, 25));
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.msg, "Password salah.");
    // The server answered: that token is spent, nothing is left to resume with.
    EXPECT_FALSE(client.session().can_resume());
}

TEST_F(Requests, AResumeThatGotNoAnswerKeepsItsTokenForTheNextTry) {
    client.session().play("Rana");
    const std::string token = client.session().resume_tok;
    ASSERT_FALSE(token.empty());
    // The line is dead: nothing answers where the server was.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    client.session().resume_port = bind_loopback(fd);
    Outcome first;
    auto conn = watch(client.session().resume_done, first);
    client.session().resume();
    // Time is what `poll` is told has passed, so 120 steps of 0.25 s cover 30 s. The limit ends
    // the loop if no outcome comes.
    for (double t = 0; !first.done && t < 30; t += 0.25) client.poll(0.25);
    close(fd);
    ASSERT_TRUE(first.done);
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(client.session().resume_tok, token) << "no server saw it, so it is still good";
    EXPECT_TRUE(client.session().can_resume());
    // Otherwise the second resume would also report into `first`.
    conn.disconnect();

    // The line is back: the same token gets the player in and plays the character again.
    client.session().resume_port = server.hosted_port;
    // From here the scripted server accepts this token, so the second try differs from the first
    // in port and answer, not in what the client holds.
    fake->resume_token = token;
    fake->requests.clear();
    fake->calls.clear();
    Outcome second;
    conn = watch(client.session().resume_done, second);
    client.session().resume();
    ASSERT_TRUE(run([&] { return count("_srv_play") == 1; }, 10));
    // The server does not answer the play by itself. The resume counts as done only after this
    // acceptance, not at the login.
    server.send_rpc(client.my_id(), "_cl_play", Json::array({true, "", Json{{"name", "Rana"}}, Json{{"level", 2}}, 0}));
    ASSERT_TRUE(run([&] { return second.done; }, 10));
    EXPECT_TRUE(second.ok) << second.msg;
    ASSERT_EQ(fake->requests.size(), 1u);
    EXPECT_EQ(fake->requests[0]["token"], token);
}

TEST_F(Requests, ANewPublicRecordReachesTheOthersAtItsOldPlace) {
    Net other;
    Outcome out;
    auto conn = watch(other.online_result, out);
    other.connect_online("127.0.0.1", server.hosted_port, "Bela", "good");
    ASSERT_TRUE(pump({step(server), step(client), step(other)}, [&] { return out.done; }));
    std::vector<std::pair<int, Json>> seen;
    other.peer_upsert.connect([&](int id, const Json& info) { seen.emplace_back(id, info); });
    const int me = client.my_id();
    server.republish(me, Json{{"name", "Rana"}, {"level", 5}});  // not in the roster: nobody hears
    // Both in the world, the other standing by: it holds the client's record.
    fake->world = true;
    client.enter_world();
    other.enter_world();
    ASSERT_TRUE(pump({step(server), step(client), step(other)}, [&] { return server.players.size() == 2; }));
    client.send_pos({3, 4}, "left", false);
    other.send_pos({5, 4}, "down", false);
    ASSERT_TRUE(pump({step(server), step(client), step(other)}, [&] { return !seen.empty(); }));
    // Forgets the upserts caused by entering and moving, so the single entry expected below is the
    // republished record.
    seen.clear();
    server.republish(me, Json{{"name", "Rana"}, {"level", 5}});
    ASSERT_TRUE(pump({step(server), step(client), step(other)}, [&] { return !seen.empty(); }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, me);
    EXPECT_EQ(seen[0].second["level"], 5);
    // The republished record names no tile or direction. Both come from the position sent earlier,
    // [3, 4] facing left.
    EXPECT_EQ(seen[0].second["tile"], Json::array({3, 4}));
    EXPECT_EQ(seen[0].second["dir"], "left");
    // `seen` and `out` are destroyed before `other`, being declared after it, so its line is
    // closed while its callbacks still have somewhere to write.
    other.stop();
}

TEST(Resume, ImpossibleResumeReportsAfterReturningAndAfterAKick) {
    Net n;
    Outcome done;
    auto conn = watch(n.session().resume_done, done);
    n.session().resume();
    EXPECT_FALSE(done.done);
    // The failure is held back until the next poll, so a caller may connect or set up state right
    // after `resume()`.
    n.poll(0.01);
    EXPECT_TRUE(done.done);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.msg, "Tidak bisa menyambung ulang.");

    n.session().resume_tok = "t";
    n.session().last_char = "Rana";
    n.session().resume_ip = "127.0.0.1";
    n.session().resume_port = 7777;
    EXPECT_TRUE(n.session().can_resume());
    // The four fields above stay as they were, so the kick alone turns the answer to false.
    n.kicked = true;
    EXPECT_FALSE(n.session().can_resume());
}

TEST(Resume, AServerThatNeverAnswersEndsWithTheAttemptsOwnTimeOut) {
    // Nothing listens on this port: the login attempt's own 16 s limit ends it before the
    // resume's 20 s wait does.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int port = bind_loopback(fd);
    Net n;
    n.session().resume_tok = "t";
    n.session().last_char = "Rana";
    n.session().resume_ip = "127.0.0.1";
    n.session().resume_port = port;
    n.session().resume_user = "rana";
    Outcome done;
    auto conn = watch(n.session().resume_done, done);
    n.session().resume();
    double t = 0;
    while (!done.done && t < 30) {
        n.poll(0.25);
        t += 0.25;
    }
    close(fd);
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.msg, "Waktu habis: server tidak menjawab (cek IP/port, firewall, atau server mati).");
    // The attempt's time is summed from the steps given to `poll`: 64 of 0.25 s make 16 s, and the
    // upper bound leaves room for two more.
    EXPECT_GE(t, 16.0);
    EXPECT_LE(t, 16.5);
}

}  // namespace
}  // namespace tavri::test
