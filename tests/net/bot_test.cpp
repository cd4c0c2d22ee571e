// The command-line bot against an in-process dedicated server and LAN host.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/core/paths.hpp"
#include "support/bot_process.hpp"
#include "support/program_process.hpp"
#include "net_harness.hpp"

namespace tavri::test {
namespace {

using BotRun = BotOutput;

// Runs the bot while `serve` keeps the other end going.
BotRun run_bot(const std::vector<std::string>& args, const std::function<void(double)>& serve) {
    return run_bot_process(args, serve, 20);
}

TEST(Bot, LogsInToTheDedicatedServerAndReportsFailures) {
    // The bot is a separate program, so a build without it skips these tests instead of failing
    // them.
    if (!bot_built()) GTEST_SKIP() << "tavri-bot is not built";
    Net server;
    FakeServer* fake = start_fake_server(server);
    // An assert, not an expect, because fake is dereferenced further down.
    ASSERT_NE(fake, nullptr);
    ScopedDataDir data(server_cert_pem());
    const std::string at = "127.0.0.1:" + std::to_string(server.hosted_port);

    BotRun ok = run_bot({"--server", at, "--cert", data.cert_path(), "--user", "Rana", "--password", "good",
                         "--seconds", "0.3"},
                        step(server));
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED has to come first; a bot
    // killed by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(ok.status) && WEXITSTATUS(ok.status) == 0) << ok.out;
    // The bot prints one JSON object per line and the login comes first. Without a line break
    // find() gives npos, and substr() then takes the whole output.
    const Json login = Json::parse(ok.out.substr(0, ok.out.find('\n')));
    EXPECT_EQ(login["event"], "login");
    EXPECT_EQ(login["ok"], true);
    EXPECT_EQ(login["msg"], "Selamat datang");
    EXPECT_EQ(login["server"], "Uji");
    EXPECT_EQ(login["chars"].size(), 1u);
    EXPECT_EQ(ok.out.find(std::string(48, 'a')), std::string::npos);  // the resume token stays private
    ASSERT_EQ(fake->requests.size(), 1u);
    // The name was given as "Rana" and reaches the server in lower case.
    EXPECT_EQ(fake->requests[0]["user"], "rana");

    BotRun bad = run_bot({"--server", at, "--cert", data.cert_path(), "--password", "nope"}, step(server));
    EXPECT_TRUE(WIFEXITED(bad.status) && WEXITSTATUS(bad.status) == 1);
    // Compared as text, so the order of the keys and the lack of spaces are part of what is
    // checked.
    EXPECT_NE(bad.out.find(R"({"event":"login","ok":false,"msg":"Password salah.","reason":"other"})"),
              std::string::npos)
        << bad.out;

    // Without the pinned certificate the self-signed server is not trusted, and the bot says
    // it was the certificate.
    ScopedDataDir none("");
    // The password is a good one and --cert is left out, so the certificate is the only thing that
    // can be refused.
    BotRun untrusted = run_bot({"--server", at, "--password", "good"}, step(server));
    EXPECT_TRUE(WIFEXITED(untrusted.status) && WEXITSTATUS(untrusted.status) == 1);
    const Json refused = Json::parse(untrusted.out.substr(0, untrusted.out.find('\n')));
    EXPECT_EQ(refused["msg"], Net::CERT_MISMATCH_TEXT) << untrusted.out;
    EXPECT_EQ(refused["reason"], "certificate");
    // One request from the good login and one from the wrong password; the third run must add
    // none.
    EXPECT_EQ(fake->requests.size(), 2u);  // the untrusted attempt sent no password
}

TEST(Bot, HelpPrintsTheUsageAndSucceeds) {
    if (!bot_built()) GTEST_SKIP() << "tavri-bot is not built";
    // No server is needed for the usage text, so there is nothing to keep going.
    BotRun help = run_bot({"--help"}, [](double) {});
    EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0) << help.status;
    EXPECT_NE(help.out.find("usage: tavri-bot"), std::string::npos) << help.out;
    BotRun wrong = run_bot({"--no-such-option"}, [](double) {});
    // Status 2 marks a mistake in the command line, apart from the 1 of a refused login or join.
    EXPECT_TRUE(WIFEXITED(wrong.status) && WEXITSTATUS(wrong.status) == 2);
    EXPECT_TRUE(wrong.out.empty());  // the usage of a mistake goes to stderr
}

TEST(Bot, JoinsALanHost) {
    if (!bot_built()) GTEST_SKIP() << "tavri-bot is not built";
    Net host;
    ASSERT_EQ(host.host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
    const std::string at = "127.0.0.1:" + std::to_string(host.hosted_port);
    BotRun ok = run_bot({"--lan", "--server", at, "--name", "Robot", "--seconds", "0.2"}, step(host));
    EXPECT_TRUE(WIFEXITED(ok.status) && WEXITSTATUS(ok.status) == 0) << ok.out;
    // The text stops after the empty message, so further fields may follow it on the line.
    EXPECT_NE(ok.out.find(R"({"event":"join","ok":true,"msg":"")"), std::string::npos) << ok.out;
    // The host plays as "Tuan"; "TUAN" is refused because names are compared without regard to
    // case and the host's own name counts as taken.
    BotRun dup = run_bot({"--lan", "--server", at, "--name", "TUAN"}, step(host));
    EXPECT_TRUE(WIFEXITED(dup.status) && WEXITSTATUS(dup.status) == 1);
    // The raw string keeps the backslashes, since the quotes around the name are escaped inside
    // the JSON output.
    EXPECT_NE(dup.out.find(R"(Karakter \"TUAN\" sudah online)"), std::string::npos) << dup.out;
}

}  // namespace
}  // namespace tavri::test

namespace tavri::test {
namespace {

// Two real processes on loopback: a LAN host and a client see each other move and chat.
TEST(Bot, ALanHostAndAClientSeeEachOtherMoveAndChat) {
    if (!bot_built()) GTEST_SKIP() << "tavri-bot is not built";
    // The host takes any free port and names it; nothing else can take it in between.
    const std::string dir = engine::user_dir() + "/lan_pair";
    std::filesystem::create_directories(dir);
    // The host stays for 4 s and the client for 2.5 s, so that the host is still there for the
    // client's whole visit.
    ProgramProcess host({"--lan", "--host", "--server", "127.0.0.1:0", "--name", "Tuan", "--walk", "2", "--say",
                         "halo dari host", "--seconds", "4"},
                        "", dir + "/host.txt", {}, "tavri-bot");
    ASSERT_TRUE(host.started());
    // The client cannot start before this line appears, because only the host's output tells which
    // port it got.
    const int port = host.wait_for_number(R"({"event":"host","ok":true,"port":)", 8);
    ASSERT_GT(port, 0) << host.console();
    const BotOutput client = run_bot_process({"--lan", "--server", "127.0.0.1:" + std::to_string(port), "--name", "Tamu",
                                              "--walk", "3", "--say", "halo dari tamu", "--seconds", "2.5"},
                                             [](double) {}, 8);
    // Waiting for the exit before reading the console makes sure the host's last events are in it.
    EXPECT_EQ(host.wait_exit(8), 0) << host.console();
    BotOutput host_out;
    host_out.out = host.console();
    auto events = [](const std::string& out, const std::string& kind) {
        std::vector<Json> got;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) {
            // With exceptions off, a line that is not JSON yields a discarded value, which is no
            // object and is passed over. Other console text therefore does no harm.
            const Json j = Json::parse(l, nullptr, false);
            if (j.is_object() && j.value("event", "") == kind) got.push_back(j);
        }
        return got;
    };
    // Must stop the test when empty, because the next line takes element 0.
    ASSERT_FALSE(events(client.out, "join").empty()) << client.out;
    EXPECT_TRUE(events(client.out, "join")[0]["ok"].get<bool>()) << client.out;
    // Each saw the other walk to the right, and heard the other's line.
    auto walked_to = [&](const std::string& out, int x) {
        // One matching position anywhere in the output is enough; the steps between and their
        // timing are left open.
        for (const Json& p : events(out, "pos"))
            if (p["tile"][0] == x && p["dir"] == "right") return true;
        return false;
    };
    // The client walks 3 and the host 2, which from x = 2 gives 2 + 3 = 5 here and 2 + 2 = 4
    // below. A change to --walk must be carried over to these numbers.
    EXPECT_TRUE(walked_to(host_out.out, 5)) << host_out.out;
    EXPECT_TRUE(walked_to(client.out, 4)) << client.out;
    auto heard = [&](const std::string& out, const std::string& from, const std::string& text) {
        // Sender and text must match in the same event, so a bot's own line cannot pass for the
        // other's.
        for (const Json& c : events(out, "chat"))
            if (c["from"] == from && c["text"] == text) return true;
        return false;
    };
    EXPECT_TRUE(heard(host_out.out, "Tamu", "halo dari tamu")) << host_out.out;
    EXPECT_TRUE(heard(client.out, "Tuan", "halo dari host")) << client.out;
}

}  // namespace
}  // namespace tavri::test
