// The command-line bot against the real server core on loopback: the whole
// register, create, list, play and leave path over TLS, as an operator would try it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "support/bot_process.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"
#include "server/net_server_link.hpp"
#include "server/server_core.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Result of one bot process. `status` stays -1 unless the process finished, so a run that was cut
// short can't pass a check for 0.
struct BotRun {
    int status = -1;
    std::vector<Json> lines;
    // Gives the first line whose "event" matches, or nullptr if there is none, so callers assert
    // on it before dereferencing. The pointer leads into `lines` and is good only while this
    // BotRun lives and its vector is unchanged. Values that aren't objects are passed over before
    // `value()` is called, since it needs an object.
    const Json* event(std::string_view name) const {
        for (const auto& l : lines)
            if (l.is_object() && l.value("event", "") == name) return &l;
        return nullptr;
    }
};

// Runs the bot to its end while the server keeps polling; its stdout is one JSON value a line.
BotRun run_bot(Net& server, const std::vector<std::string>& args) {
    BotRun r;
    // The server lives in this process and advances only when polled, so the callback has to drive
    // it while the bot waits for replies.
    const BotOutput run = run_bot_process(args, [&server](double dt) { server.poll(dt); }, 30);
    // WEXITSTATUS means something only after a normal exit. Any other ending becomes 128, which
    // keeps it from reading as success.
    if (run.finished) r.status = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : 128;
    const std::string& out = run.out;
    size_t pos = 0;
    // Only text ended by a newline counts. For "{}\n[1]\nx" the newlines are found at 2 and 6,
    // `pos` ends at 7, and the trailing "x" is dropped.
    for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        auto j = engine::parse_json(std::string_view(out).substr(pos, nl - pos));
        // A line that doesn't parse is left out without failing the run, so a test notices it only
        // through a missing event.
        if (j) r.lines.push_back(*j);
    }
    return r;
}

class BotFlowTest : public ::testing::Test {
protected:
    std::string old_user;
    void SetUp() override {
        old_user = engine::user_dir();
        // The counter outlives each fixture object, so tests in one process get bot0, bot1 and so
        // on, and never share accounts or certificates.
        static int n = 0;
        const std::string dir = old_user + "/bot" + std::to_string(n++);
        engine::make_dirs(dir);
        setenv("TAVRI_USER_DIR", dir.c_str(), 1);
    }
    // Puts the old folder back even after a failed assertion; otherwise the next test would nest
    // its folder inside this one.
    void TearDown() override { setenv("TAVRI_USER_DIR", old_user.c_str(), 1); }
};

TEST_F(BotFlowTest, RegisterCreatePlayThenAWrongPasswordIsRefused) {
    Net server;
    NetServerLink::install(server);
    ASSERT_EQ(server.start_server(test_config(Json{{"port", 0}, {"max_players", 8}})), Net::Error::ok);
    auto* core = dynamic_cast<ServerCore*>(server.srv());
    ASSERT_NE(core, nullptr);
    // Port 0 lets the system pick a free port, so the real one is known only after the server has
    // started.
    const std::string addr = "127.0.0.1:" + std::to_string(server.hosted_port);
    const std::string cert = engine::user_path("server/server_cert.crt");

    BotRun first = run_bot(server, {"--server", addr, "--cert", cert, "--user", "botuser", "--password", "geheim123",
                                    "--register", "--create", "Bot Satu", "--vocation", "wizard", "--gender",
                                    "female", "--play", "Bot Satu", "--seconds", "0.2"});
    EXPECT_EQ(first.status, 0);
    const Json* login = first.event("login");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ((*login)["ok"], true);
    const Json* chars = first.event("chars");
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ((*chars)["chars"][0]["name"], "Bot Satu");
    const Json* play = first.event("play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ((*play)["ok"], true) << play->dump();
    Json acc = engine::load_json_file(engine::user_path("server/accounts/botuser.json")).value_or(Json());
    EXPECT_EQ(acc.value("chars", Json()), Json::array({"Bot Satu"}));
    for (const char* k : {"user", "salt", "hash", "iter", "created", "platinum", "premium_until", "skins",
                          "history", "banned", "fails", "lock_until", "last_ip"})
        EXPECT_TRUE(acc.contains(k)) << k;
    EXPECT_FALSE(acc.contains("last_login")) << "a registration is not a login";
    // The character's file is named in lower case: "Bot Satu" is stored as "bot satu.json".
    Json rec = engine::load_json_file(engine::user_path("server/chars/bot satu.json")).value_or(Json());
    EXPECT_EQ(rec.value("owner", ""), "botuser");
    EXPECT_EQ(rec.value("gender", ""), "female");
    EXPECT_EQ(rec.value("vocation", ""), "wizard");

    // Runs against the same server without --register, so the account made above exists and the
    // password is what gets refused.
    BotRun second = run_bot(server, {"--server", addr, "--cert", cert, "--user", "botuser", "--password",
                                     "bukan-ini", "--seconds", "0.2"});
    EXPECT_NE(second.status, 0);
    const Json* refused = second.event("login");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ((*refused)["ok"], false);
    EXPECT_EQ((*refused)["msg"], "Nama akun atau password salah.");
    server.stop();
}

// A pinned certificate replaces only the trusted certificate: the swarm still reads the
// packaged map, and its report comes back with every bot playing.
TEST_F(BotFlowTest, SwarmWithAPinnedCertificateStillWalksThePackagedMap) {
    Net server;
    NetServerLink::install(server);
    ASSERT_EQ(server.start_server(test_config(Json{{"port", 0}, {"max_players", 8}})), Net::Error::ok);
    const std::string addr = "127.0.0.1:" + std::to_string(server.hosted_port);
    const std::string report = engine::user_path("swarm.json");
    BotRun run = run_bot(server, {"--bots", "2", "--server", addr, "--cert", engine::user_path("server/server_cert.crt"),
                                  "--seconds", "1.5", "--report", report});
    // The first output line is added to a failure message only if there is one, because `front()`
    // on an empty vector is undefined.
    EXPECT_EQ(run.status, 0) << (run.lines.empty() ? std::string() : run.lines.front().dump());
    const Json r = engine::load_json_file(report).value_or(Json());
    EXPECT_EQ(r.value("playing", int64_t{0}), 2) << r.dump();
    server.stop();
}

}  // namespace
}  // namespace tavri::test
